// Small helpers shared by the benchmarks: clocks, medians, generated listings, running a command.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> Values) {
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    const size_t N = Values.size();
    return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

// Runs Before and then Run, five times, and returns the median time of Run in milliseconds.
template <class Prepare, class Timed> double MedianMs(Prepare&& Before, Timed&& Run) {
    std::vector<double> Ms;
    for (int Round = 0; Round < 5; ++Round) {
        Before();
        const double Start = Now();
        Run();
        Ms.push_back((Now() - Start) * 1000);
    }
    return Median(Ms);
}

// A listing of Lines path lines, each ended by "\n": a folder per thousand lines, a
// subfolder per hundred, and the line's number in the file name.
inline std::string PathListing(int Lines) {
    std::string Text;
    Text.reserve(static_cast<std::size_t>(Lines) * 64);
    char Line[128];
    for (int I = 0; I < Lines; ++I) {
        const int N = std::snprintf(Line, sizeof Line, "/home/user/Data/folder %03d/sub.%02d/file%07d.txt\n",
                                    I / 1000, I / 100 % 100, I);
        Text.append(Line, static_cast<std::size_t>(N));
    }
    return Text;
}

// Runs Args with standard output to OutFile (or /dev/null) and returns the wall time in
// seconds; Env entries ("NAME=value") are added to this process's environment. Cpu, when
// given, receives the command's processor time (user and system) in seconds.
inline double TimeCommand(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {},
                          const char* OutFile = "/dev/null", double* Cpu = nullptr) {
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    std::vector<std::string> EnvText;
    for (char** E = environ; *E; ++E) EnvText.emplace_back(*E);
    for (const std::string& E : Env) EnvText.push_back(E);
    std::vector<char*> Envp;
    for (std::string& E : EnvText) Envp.push_back(E.data());
    Envp.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, OutFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const double Start = Now();
    pid_t Pid = 0;
    if (posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data()) != 0) {
        std::perror(Argv[0]);
        return -1;
    }
    int Status = 0;
    rusage Usage{};
    wait4(Pid, &Status, 0, &Usage);
    const double Elapsed = Now() - Start;
    if (Cpu)
        *Cpu = static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
               static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
    posix_spawn_file_actions_destroy(&Actions);
    return Elapsed;
}

// Processor time (user and system) so far, in seconds, of this process (RUSAGE_SELF) or
// of the calling thread (RUSAGE_THREAD).
inline double ProcessorTime(int Who = RUSAGE_SELF) {
    rusage Usage{};
    getrusage(Who, &Usage);
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

inline long PeakKilobytes() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_maxrss;
}

} // namespace bench
