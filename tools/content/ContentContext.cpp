/*
 * Reads inputs, writes outputs and derives random streams for the generators. WriteFile compares
 * the new bytes with the file on disk and replaces it only when they differ, counting each outcome
 * in an atomic that concurrent writers share. RngFor hashes an asset's name into a seed, and Rng
 * expands that seed into four words of state which each draw then advances.
 */
#include "tools/content/ContentContext.h"

#include "tools/content/TaskPool.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace Varnel5Content {

namespace {

// Advances x itself, so repeated calls with one variable give successive words.
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie from 1 to 63, since a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

bool ReadWhole(std::filesystem::path const& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}

} // namespace

// The successive words can't all be zero, even for a seed of 0. An all-zero state would make
// Next() return 0 for ever.
Rng::Rng(std::uint64_t seed)
{
    for (auto& word : m_State) {
        word = SplitMix(seed);
    }
}

std::uint64_t Rng::Next()
{
    // xoshiro256**
    std::uint64_t const result = Rotl(m_State[1] * 5, 7) * 9;
    std::uint64_t const t = m_State[1] << 17;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 45);
    return result;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is 1 - 2^-53, so 1 is never reached.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::Range(double low, double high) { return low + (high - low) * Unit(); }

int Rng::Int(int low, int high)
{
    if (high <= low) {
        return low;
    }
    // Worked out in 64 bits because high - low can overflow an int. For Int(3, 7) the span is 5,
    // the remainder runs from 0 to 4 and the result from 3 to 7.
    std::uint64_t const span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    return static_cast<int>(low + static_cast<std::int64_t>(Next() % span));
}

ContentContext::ContentContext(std::filesystem::path inputDir, std::filesystem::path outDir, std::ostream& log)
    : m_InputDir(std::move(inputDir)), m_OutDir(std::move(outDir)), m_Log(log), m_Tasks(std::make_unique<TaskPool>())
{
}

ContentContext::~ContentContext() = default;

bool ContentContext::WriteFile(std::string const& relative, std::string const& bytes) const
{
    std::filesystem::path const target = m_OutDir / relative;
    std::string existing;
    if (ReadWhole(target, existing) && existing == bytes) {
        ++m_Unchanged;
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        m_Log << "content: can't make " << target.parent_path() << ": " << error.message() << '\n';
        return false;
    }
    // The temporary file lies beside the target so that the rename stays within one folder. Its
    // name depends only on the target's, so a path must have one writer at a time.
    std::filesystem::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, so a write that fails late, as on a full disk, shows in the
        // test below and not after the rename.
        out.close();
        if (!out) {
            m_Log << "content: can't write " << temporary << '\n';
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        m_Log << "content: can't replace " << target << ": " << error.message() << '\n';
        std::filesystem::remove(temporary, error);
        return false;
    }
    ++m_Written;
    return true;
}

bool ContentContext::ReadInput(std::string const& relative, std::string& bytes) const
{
    return ReadWhole(m_InputDir / relative, bytes);
}

Rng ContentContext::RngFor(std::string const& assetName) const
{
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    // Unsigned, so that bytes from 0x80 up hash alike whether or not plain char is signed.
    for (unsigned char c : assetName) {
        hash = (hash ^ c) * 0x100000001B3ull;
    }
    return Rng(hash);
}

} // namespace Varnel5Content
