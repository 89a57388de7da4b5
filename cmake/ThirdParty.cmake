# libjpeg-turbo and CFITSIO, built as static libraries from their vendored upstream tarballs:
# cross-built for the Win32 product, and natively for the portable build, whose sanitizer tests
# and fuzz targets run the image decoders on the same library versions.
include(ExternalProject)
set(DEPS ${CMAKE_BINARY_DIR}/deps)
file(MAKE_DIRECTORY ${DEPS}/include)       # imported targets need it at configure time
if(KV_WINDOWS)
  set(MINGW_SYSROOT /usr/x86_64-w64-mingw32)
  set(KV_ZLIB_INCLUDE ${MINGW_SYSROOT}/include)
  set(KV_ZLIB_LIBRARY ${MINGW_SYSROOT}/lib/libz.a)
  set(KV_TOOLCHAIN_ARG -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
else()
  find_package(ZLIB REQUIRED)
  set(KV_ZLIB_INCLUDE ${ZLIB_INCLUDE_DIRS})
  set(KV_ZLIB_LIBRARY ${ZLIB_LIBRARIES})
  set(KV_TOOLCHAIN_ARG "")
endif()
find_program(KV_NASM nasm)
if(KV_NASM)
  set(KV_JPEG_SIMD ON)
else()
  set(KV_JPEG_SIMD OFF)
endif()
# The install dirs must be absolute, or libjpeg-turbo installs into its own build tree.
set(DEP_ARGS ${KV_TOOLCHAIN_ARG} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${DEPS} -DCMAKE_INSTALL_LIBDIR=${DEPS}/lib)
ExternalProject_Add(jpeg_ep
  URL      ${PROJECT_SOURCE_DIR}/third_party/libjpeg-turbo_2.1.5.orig.tar.gz
  URL_HASH SHA256=254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
  CMAKE_ARGS ${DEP_ARGS} -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
             -DWITH_TURBOJPEG=OFF -DWITH_SIMD=${KV_JPEG_SIMD}
  BUILD_BYPRODUCTS ${DEPS}/lib/libjpeg.a
  DOWNLOAD_EXTRACT_TIMESTAMP ON)
# Win32: static zlib of the MinGW sysroot (libz.dll.a would make the programs need zlib1.dll).
ExternalProject_Add(cfitsio_ep
  URL      ${PROJECT_SOURCE_DIR}/third_party/cfitsio_4.2.0.orig.tar.gz
  URL_HASH SHA256=eba53d1b3f6e345632bb09a7b752ec7ced3d63ec5153a848380f3880c5d61889
  CMAKE_ARGS ${DEP_ARGS} -DBUILD_SHARED_LIBS=OFF -DUSE_CURL=OFF
             -DZLIB_INCLUDE_DIR=${KV_ZLIB_INCLUDE}
             -DZLIB_LIBRARY=${KV_ZLIB_LIBRARY}
  BUILD_BYPRODUCTS ${DEPS}/lib/libcfitsio.a
  DOWNLOAD_EXTRACT_TIMESTAMP ON)
add_library(jpeg_static STATIC IMPORTED GLOBAL)
set_target_properties(jpeg_static PROPERTIES IMPORTED_LOCATION ${DEPS}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${DEPS}/include)
add_dependencies(jpeg_static jpeg_ep)
add_library(cfitsio_static STATIC IMPORTED GLOBAL)
set_target_properties(cfitsio_static PROPERTIES IMPORTED_LOCATION ${DEPS}/lib/libcfitsio.a
  INTERFACE_INCLUDE_DIRECTORIES ${DEPS}/include
  INTERFACE_LINK_LIBRARIES "${KV_ZLIB_LIBRARY};$<$<NOT:$<BOOL:${KV_WINDOWS}>>:m>")
add_dependencies(cfitsio_static cfitsio_ep)
