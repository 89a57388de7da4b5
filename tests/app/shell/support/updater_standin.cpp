// Stand-in for updater.exe: notes each run in updater_runs.log of the current folder and ends
// with the exit code written in updater_exit.txt (0 when that file is missing).
#include <cstdio>

int main() {
  if (FILE* log = std::fopen("updater_runs.log", "ab")) {
    std::fputs("run\n", log);
    std::fclose(log);
  }
  int code = 0;
  if (FILE* f = std::fopen("updater_exit.txt", "rb")) {
    if (std::fscanf(f, "%d", &code) != 1) code = 0;
    std::fclose(f);
  }
  return code;
}
