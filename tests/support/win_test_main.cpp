// win_test_main.cpp: the entry point of the Win32 test executables. Once every test has run and
// its results are written, the process ends at once: under Wine, the ordinary exit (library
// detach with windows and threads the tests made still about) now and then never returns, and
// a finished, passing run would then be reported as a timeout.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), (UINT)result);
  return result;
}
