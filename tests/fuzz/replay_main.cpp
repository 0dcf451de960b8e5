// Runs the fuzz target without libFuzzer (for compilers that have none): every seed file
// given, then mutations of them and random texts from a fixed seed, so a run repeats.
//
//   save_text_fuzz_replay [--mutations N] [--seed S] FILE_OR_FOLDER...

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs three kinds of text through the target: the seeds unchanged, edited seeds, and short random
// strings. The main function first collects all seeds from the arguments, since Mutate picks from
// the whole list, and only then starts running. A single Rng makes every choice, so the same files
// in the same order with the same options give the same texts. The target's return value is
// dropped: a failing check has to end the process, and reaching the closing message means that no
// text did.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Xorshift generator on one 64-bit word. A zero state would stay zero, so the starting state must
// not be zero.
struct Rng {
    std::uint64_t state;
    std::uint64_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Gives 0 to n - 1. For n == 0 it returns 0 without a division and without advancing the
    // state.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
};

void Run(const std::string& text) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Pieces that make mutated texts reach deeper than random bytes do.
const char* const kTokens[] = {"{",
                               "}",
                               "[",
                               "]",
                               ",",
                               ":",
                               "\"",
                               "null",
                               "true",
                               "false",
                               "0",
                               "-1",
                               "2147483648",
                               "1e400",
                               "\"Level\"",
                               "\"ResourceInventory\"",
                               "\"ResourcesOpened\"",
                               "\"TutorialTarget\"",
                               "{\"instanceID\":",
                               "{\"asset\":\"x\"}",
                               "{\"ref\":\"A\"}",
                               "\"\\u0000\"",
                               "\xff"};

// Makes one to four edits, each on the result of the one before. The text is a copy, so the seed
// stays as it was; `seeds` must not be empty.
std::string Mutate(std::string text, const std::vector<std::string>& seeds, Rng& rng) {
    const int edits = 1 + static_cast<int>(rng.Below(4));
    for (int e = 0; e < edits; ++e) {
        // Drawn again for each edit because the length changes; the + 1 admits the end of the
        // text.
        const std::size_t at = rng.Below(text.size() + 1);
        switch (rng.Below(5)) {
            case 0:  // flip a byte
                // One bit changes: with 1 << 5, '{' (0x7B) becomes '[' (0x5B).
                if (!text.empty())
                    text[rng.Below(text.size())] ^= static_cast<char>(1 << rng.Below(8));
                break;
            case 1:  // delete a run
                // Takes 0 to 7 bytes; erase stops at the end of the text.
                text.erase(at, rng.Below(8));
                break;
            case 2:  // insert a token
                text.insert(at, kTokens[rng.Below(std::size(kTokens))]);
                break;
            case 3: {  // splice in a piece of another seed
                const std::string& other = seeds[rng.Below(seeds.size())];
                const std::size_t from = rng.Below(other.size() + 1);
                text.insert(at, other.substr(from, rng.Below(32)));
                break;
            }
            default:  // a random byte
                text.insert(at, 1, static_cast<char>(rng.Below(256)));
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    long mutations = 1000;
    std::uint64_t seed = 0x5A7E;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mutations" && i + 1 < argc) {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::vector<std::filesystem::path> files;
            // A folder gives its direct regular files; subfolders are not entered.
            if (std::filesystem::is_directory(arg)) {
                for (auto& entry : std::filesystem::directory_iterator(arg))
                    if (entry.is_regular_file()) files.push_back(entry.path());
            } else {
                files.push_back(arg);
            }
            for (auto& file : files) {
                std::ifstream in(file, std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
            }
        }
    }
    // Mutate and the seed choice below index into the list, so it needs an entry.
    if (seeds.empty()) seeds.emplace_back("{}");
    for (const std::string& s : seeds) Run(s);
    // Setting the lowest bit keeps the state off zero; seeds 6 and 7 therefore give the same run.
    Rng rng{seed | 1};
    for (long n = 0; n < mutations; ++n) {
        if (rng.Below(10) == 0) {
            std::string random(rng.Below(64), '\0');
            for (char& c : random) c = static_cast<char>(rng.Below(256));
            Run(random);
        } else {
            Run(Mutate(seeds[rng.Below(seeds.size())], seeds, rng));
        }
    }
    std::printf("%zu seeds and %ld mutated texts read without a fault\n", seeds.size(), mutations);
    return 0;
}
