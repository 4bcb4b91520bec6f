// child_peak REPORT PROGRAM [ARGS...]: runs PROGRAM, waits for it and writes
// "<exit status> <wall seconds> <peak RSS in KiB>" to REPORT, the peak read with
// getrusage(RUSAGE_CHILDREN).
//
// Why a launcher: Linux charges a child, at exec, the peak of the memory image it leaves
// behind, and a child spawned by the benchmark leaves the benchmark's own image (Qt loaded,
// tens of MB) behind. Spawned from this small program instead, the figure is the started
// program's own. Plain C++, no Qt, so its image stays small.

#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char *argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: child_peak REPORT PROGRAM [ARGS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("child_peak: spawn");
        return 2;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        std::perror("child_peak: wait");
        return 2;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    FILE *report = std::fopen(argv[1], "w");
    if (!report)
        return 2;
    std::fprintf(report, "%d %.6f %ld\n", status, seconds, usage.ru_maxrss);
    std::fclose(report);
    return 0;
}
