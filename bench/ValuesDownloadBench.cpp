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
ChildRun RunChild(const std::vector<std::string> &command) {
    const std::string report = "values_download_report.txt";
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
    const char *target = "values_download_body.bin";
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

} // namespace
