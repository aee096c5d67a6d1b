#include "FuzzCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Runs a fuzz target without libFuzzer (the normal build's compiler has none): every file of the
// seed folders as it is, then a fixed number of inputs mutated from them with a fixed seed, so a
// run is repeatable. Coverage-guided runs use the same target built with libFuzzer
// (CALVORA_LIBFUZZER). Usage: program <seed folder or file>... [-runs=N]

namespace
{
using Bytes = std::vector<std::uint8_t>;

Bytes readFile (const std::filesystem::path& path)
{
    std::ifstream stream (path, std::ios::binary);
    return Bytes (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
}

// The input being run, written to "fuzz-crash-input" in the working folder if the run crashes.
const Bytes* currentInput = nullptr;

extern "C" void saveCrashInput (int signalNumber)
{
    if (currentInput != nullptr)
    {
        const int file = open ("fuzz-crash-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file >= 0)
        {
            [[maybe_unused]] const auto written = write (file, currentInput->data(), currentInput->size());
            close (file);
        }
    }
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

void run (const Bytes& input)
{
    currentInput = &input;
    // A copy of exactly the input's size, so reading past its end is reading past an allocation.
    const std::unique_ptr<std::uint8_t[]> copy (new std::uint8_t[std::max<std::size_t> (input.size(), 1)]);
    std::copy (input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput (copy.get(), input.size());
    currentInput = nullptr;
}

Bytes mutate (Bytes input, const std::vector<Bytes>& seeds, std::mt19937& random)
{
    const auto below = [&random] (std::size_t n)
    { return n == 0 ? std::size_t{ 0 } : std::uniform_int_distribution<std::size_t> (0, n - 1) (random); };
    static constexpr std::uint8_t interesting[] = { 0x00, 0x01, 0x7f, 0x80, 0xff, '<', '>', '"', '&', '=', '/', ' ', '-', '.', 'e', '9' };

    for (std::size_t steps = 1 + below (4); steps > 0; --steps)
    {
        switch (below (7))
        {
            case 0: // flip a bit
                if (!input.empty())
                    input[below (input.size())] ^= (std::uint8_t) (1u << below (8));
                break;
            case 1: // set a byte to an interesting value
                if (!input.empty())
                    input[below (input.size())] = interesting[below (std::size (interesting))];
                break;
            case 2: // insert a byte
                input.insert (input.begin() + (long) below (input.size() + 1), interesting[below (std::size (interesting))]);
                break;
            case 3: // erase a run
                if (!input.empty())
                {
                    const auto at = below (input.size());
                    input.erase (input.begin() + (long) at, input.begin() + (long) std::min (input.size(), at + 1 + below (16)));
                }
                break;
            case 4: // cut the end off
                input.resize (below (input.size() + 1));
                break;
            case 5: // repeat a run
                if (!input.empty())
                {
                    const auto at = below (input.size());
                    const Bytes run (input.begin() + (long) at, input.begin() + (long) std::min (input.size(), at + 1 + below (32)));
                    input.insert (input.begin() + (long) below (input.size() + 1), run.begin(), run.end());
                }
                break;
            default: // splice in part of another seed
            {
                const auto& other = seeds[below (seeds.size())];
                if (!other.empty())
                {
                    const auto from = below (other.size());
                    const auto to = std::min (other.size(), from + 1 + below (64));
                    const auto at = below (input.size() + 1);
                    input.erase (input.begin() + (long) at, input.begin() + (long) std::min (input.size(), at + (to - from)));
                    input.insert (input.begin() + (long) at, other.begin() + (long) from, other.begin() + (long) to);
                }
                break;
            }
        }
    }
    return input;
}
} // namespace

int main (int argc, char** argv)
{
    long runs = 1000;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.rfind ("-runs=", 0) == 0)
        {
            runs = std::atol (argument.c_str() + 6);
            continue;
        }

        const std::filesystem::path path (argument);
        if (std::filesystem::is_directory (path))
        {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator (path))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
            std::sort (files.begin(), files.end());
            for (const auto& file : files)
                seeds.push_back (readFile (file));
        }
        else
        {
            seeds.push_back (readFile (path));
        }
    }

    if (seeds.empty())
    {
        std::fprintf (stderr, "no seed inputs given\n");
        return 2;
    }

    for (const int signalNumber : { SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL })
        std::signal (signalNumber, saveCrashInput);

    for (const auto& seed : seeds)
        run (seed);

    std::mt19937 random (12345);
    for (long n = 0; n < runs; ++n)
        run (mutate (seeds[(std::size_t) n % seeds.size()], seeds, random));

    std::printf ("%zu seeds and %ld mutated inputs ran\n", seeds.size(), runs);
    return 0;
}
