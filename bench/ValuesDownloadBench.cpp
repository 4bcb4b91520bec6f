// DownloadUrlToFile against "curl -o" on the same bodies from a local server, each run as
// a process of its own through child_peak: throughput and peak memory for two body sizes,
// so that a peak that grows with the body shows.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Serves "/<bytes>" with a body of that many bytes, made chunk by chunk as it is sent.
class StreamingServer {
public:
    StreamingServer() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &size);
        port_ = ntohs(address.sin_port);
        listen(listener_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~StreamingServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string Url(long bytes) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(bytes);
    }

private:
    void Serve() {
        std::vector<char> chunk(64 * 1024);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 31);
        while (!stopping_) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, n);
            }
            const size_t pathStart = request.find(' ') + 2;
            long left = std::atol(request.c_str() + pathStart);
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(left) +
                                     "\r\nConnection: close\r\n\r\n";
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            while (left > 0) {
                const ssize_t n = send(client, chunk.data(), std::min<long>(left, chunk.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                left -= n;
            }
            close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

StreamingServer &Server() {
    static StreamingServer server;
    return server;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0;
    long peakKib = 0;
};

// Runs PROGRAM with ARGUMENTS through child_peak and reads its report.
// A private folder for the bodies and reports of this run, not the working folder.
const std::string &WorkFolder() {
    static const std::string folder = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/formrun-bench-XXXXXX";
        return std::string(mkdtemp(pattern.data()) ? pattern : std::string("."));
    }();
    return folder;
}

ChildRun RunChild(const std::vector<std::string> &command) {
    const std::string report = WorkFolder() + "/report.txt";
    std::string line = std::string(CHILD_PEAK_BINARY) + " " + report;
    for (const std::string &part : command)
        line += " '" + part + "'";
    ChildRun run;
    if (std::system(line.c_str()) != 0)
        return run;
    std::ifstream in(report);
    int status = -1;
    in >> status >> run.seconds >> run.peakKib;
    run.ok = in && status == 0;
    std::remove(report.c_str());
    return run;
}

long FileSize(const char *path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

void Download(benchmark::State &state, const std::vector<std::string> &program) {
    const long bytes = state.range(0) * 1024 * 1024;
    const std::string targetPath = WorkFolder() + "/body.bin";
    const char *target = targetPath.c_str();
    long peak = 0;
    for (auto _ : state) {
        std::vector<std::string> command = program;
        for (std::string &part : command) {
            if (part == "URL")
                part = Server().Url(bytes);
            else if (part == "FILE")
                part = target;
        }
        const ChildRun run = RunChild(command);
        if (!run.ok || FileSize(target) != bytes) {
            state.SkipWithError("download failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKib);
    }
    std::remove(target);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["peak_kib"] = static_cast<double>(peak);
}

void BM_DownloadUrlToFile(benchmark::State &state) { Download(state, {VALUES_DOWNLOAD_FETCH_BINARY, "URL", "FILE"}); }
void BM_CurlOutput(benchmark::State &state) { Download(state, {"/usr/bin/curl", "-s", "-o", "FILE", "URL"}); }

BENCHMARK(BM_DownloadUrlToFile)->Arg(16)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlOutput)->Arg(16)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same body fetched by DownloadUrlToFile (a small program around it) and by "curl -s
// -o", each a process of its own from the same local server, the two alternating run by
// run and which one goes first alternating too, so that neither meets a cache or a server
// the other has warmed. ratio = formrun's bytes/s / curl's bytes/s.
void BM_DownloadVsCurl(benchmark::State &state) {
    const long bytes = state.range(0) * 1024 * 1024;
    const std::string target = WorkFolder() + "/body.bin";
    const std::vector<std::string> programs[2] = {{VALUES_DOWNLOAD_FETCH_BINARY, Server().Url(bytes), target},
                                                  {"/usr/bin/curl", "-s", "-o", target, Server().Url(bytes)}};
    double seconds[2] = {0, 0};
    int first = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (first + turn) % 2;
            std::remove(target.c_str());
            const ChildRun run = RunChild(programs[which]);
            if (!run.ok || FileSize(target.c_str()) != bytes) {
                state.SkipWithError(which == 0 ? "formrun's download failed" : "curl's download failed");
                return;
            }
            seconds[which] += run.seconds;
            iteration += run.seconds;
        }
        first = 1 - first;
        state.SetIterationTime(iteration);
    }
    std::remove(target.c_str());
    const double n = static_cast<double>(state.iterations());
    state.counters["formrun_ms"] = seconds[0] / n * 1e3;
    state.counters["curl_ms"] = seconds[1] / n * 1e3;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["ratio"] = seconds[1] / seconds[0];
}
BENCHMARK(BM_DownloadVsCurl)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
