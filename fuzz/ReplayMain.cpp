// The corpus replayer: runs every file named on the command line (a folder stands for the
// files in it) through the fuzz target once, so that a target builds and runs with any
// compiler. Exits non-zero when a file cannot be read or names nothing to run.
//
// `--shard K/N` first runs only every N-th input from the K-th (0-based) of the inputs in
// name order, so that a large corpus spreads over several processes, one per core.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool Replay(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    long shard = 0;
    long shards = 1;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--shard") == 0) {
        if (std::sscanf(argv[2], "%ld/%ld", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) {
            std::fprintf(stderr, "replay: --shard wants K/N with 0 <= K < N, not %s\n", argv[2]);
            return 2;
        }
        first = 3;
    }
    // Every input in name order, so that each shard is the same set from run to run.
    std::vector<std::filesystem::path> inputs;
    for (int i = first; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else {
            inputs.push_back(arg);
        }
    }
    int replayed = 0;
    bool ok = true;
    for (std::size_t i = static_cast<std::size_t>(shard); i < inputs.size(); i += static_cast<std::size_t>(shards)) {
        ok = Replay(inputs[i]) && ok;
        ++replayed;
    }
    std::printf("replay: %d input(s) run\n", replayed);
    return ok && replayed > 0 ? 0 : 1;
}
