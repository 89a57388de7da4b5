// win_test_main.cpp: the entry point of the Win32 test executables. Once every test has run and
// its results are written, the process ends at once: under Wine, the ordinary exit (library
// detach with windows and threads the tests made still about) now and then never returns, and
// a finished, passing run would then be reported as a timeout. The result also goes to the file
// that KV_TEST_DONE_FILE names, for the runner that ends such a process from outside.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  if (const char* done = std::getenv("KV_TEST_DONE_FILE"); done && *done) {
    if (FILE* f = std::fopen(done, "w")) {
      std::fprintf(f, "%d\n", result);
      std::fclose(f);
    }
  }
  TerminateProcess(GetCurrentProcess(), (UINT)result);
  return result;
}
