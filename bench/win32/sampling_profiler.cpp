// sampling_profiler.cpp: with KV_PROFILE set to a file name, the Win32 kv_bench samples its main
// thread every millisecond and writes, at exit, each sample's instruction address and the first
// return address inside the executable (the code of ours that called into Wine or the C
// runtime), then the loaded modules. bench/profile_report.py turns the file into counts by
// function. Wine has no profiler of its own that sees the PE side, and perf cannot name it.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<DWORD64>* g_samples;
HANDLE g_main;
volatile bool g_stop;

// Walks the stack up from the sampled context to the first frame inside the executable; 0 when
// none is found within the depth.
DWORD64 FirstExeFrame(CONTEXT c) {
  const DWORD64 exe = (DWORD64)GetModuleHandleA(nullptr);
  MODULEINFO info = {};
  GetModuleInformation(GetCurrentProcess(), (HMODULE)exe, &info, sizeof info);
  for (int depth = 0; depth < 30; ++depth) {
    if (c.Rip >= exe && c.Rip < exe + info.SizeOfImage) return c.Rip;
    DWORD64 base;
    PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(c.Rip, &base, nullptr);
    if (!fn) {  // a leaf function: the return address is on top of the stack
      c.Rip = *(DWORD64*)c.Rsp;
      c.Rsp += 8;
      continue;
    }
    void* handler;
    DWORD64 frame;
    RtlVirtualUnwind(0, base, c.Rip, fn, &c, &handler, &frame, nullptr);
    if (!c.Rip) break;
  }
  return 0;
}

DWORD WINAPI Sampler(void*) {
  while (!g_stop) {
    Sleep(1);
    if (SuspendThread(g_main) == (DWORD)-1) continue;
    CONTEXT c = {};
    c.ContextFlags = CONTEXT_FULL;
    if (GetThreadContext(g_main, &c)) {
      g_samples->push_back(c.Rip);
      g_samples->push_back(FirstExeFrame(c));
    }
    ResumeThread(g_main);
  }
  return 0;
}

void WriteSamples() {
  g_stop = true;
  Sleep(10);
  FILE* f = std::fopen(std::getenv("KV_PROFILE"), "w");
  if (!f) return;
  for (DWORD64 r : *g_samples) std::fprintf(f, "%llx\n", (unsigned long long)r);
  HMODULE modules[512];
  DWORD need = 0;
  EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &need);
  for (DWORD i = 0; i < need / sizeof(HMODULE) && i < 512; ++i) {
    MODULEINFO info = {};
    char name[MAX_PATH] = "";
    GetModuleInformation(GetCurrentProcess(), modules[i], &info, sizeof info);
    GetModuleBaseNameA(GetCurrentProcess(), modules[i], name, sizeof name);
    std::fprintf(f, "M %llx %lx %s\n", (unsigned long long)info.lpBaseOfDll, info.SizeOfImage, name);
  }
  std::fclose(f);
}

struct Start {
  Start() {
    if (!std::getenv("KV_PROFILE")) return;
    g_samples = new std::vector<DWORD64>();
    g_samples->reserve(1 << 20);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_main, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    CreateThread(nullptr, 0, Sampler, nullptr, 0, nullptr);
    std::atexit(WriteSamples);
  }
} g_start;

}  // namespace
