// orv2-cipher: enciphers or deciphers one file with the game's data cipher.
//
//   orv2-cipher INPUT [OUTPUT]
//
// The cipher is its own inverse. Without OUTPUT, a name ending in ".!" is
// deciphered to the name without it, any other name enciphered to name + ".!",
// the name under which the game looks for enciphered data.
#include "engine/core/CipherByteArray.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char ENCRYPTED_SUFFIX[] = ".!";
// A multiple of the key stream's 256-byte period, so every chunk starts at key byte 0.
constexpr std::size_t CHUNK = 256 * 256;

bool EndsWith(std::string const& text, std::string const& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string DefaultOutput(std::string const& input)
{
    if (EndsWith(input, ENCRYPTED_SUFFIX) && input.size() > std::strlen(ENCRYPTED_SUFFIX))
        return input.substr(0, input.size() - std::strlen(ENCRYPTED_SUFFIX));
    return input + ENCRYPTED_SUFFIX;
}

bool CipherFile(std::string const& input, std::string const& output)
{
    FILE* source = std::fopen(input.c_str(), "rb");
    if (!source) {
        std::fprintf(stderr, "orv2-cipher: can't read '%s'\n", input.c_str());
        return false;
    }
    // Through a temporary file, so OUTPUT may name INPUT and a failure leaves no half file.
    std::string const temporary = output + ".tmp";
    FILE* target = std::fopen(temporary.c_str(), "wb");
    if (!target) {
        std::fprintf(stderr, "orv2-cipher: can't write '%s'\n", temporary.c_str());
        std::fclose(source);
        return false;
    }
    static unsigned char chunk[CHUNK];
    bool written = true;
    for (std::size_t count; written && (count = std::fread(chunk, 1, CHUNK, source)) > 0;) {
        Orv2::cipher::CipherByteArray::cipher(chunk, static_cast<int>(count));
        written = std::fwrite(chunk, 1, count, target) == count;
    }
    written = !std::ferror(source) && written;
    std::fclose(source);
    written = std::fclose(target) == 0 && written;
    if (written && std::rename(temporary.c_str(), output.c_str()) == 0)
        return true;
    std::fprintf(stderr, "orv2-cipher: writing '%s' failed\n", output.c_str());
    std::remove(temporary.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
                     "usage: orv2-cipher INPUT [OUTPUT]\n"
                     "Enciphers INPUT to INPUT.! or deciphers NAME.! to NAME (the same operation),\n"
                     "with the game's cipher seed %#llx.\n",
                     static_cast<unsigned long long>(ORV_CIPHER_SEED));
        return 2;
    }
    std::string const input = argv[1];
    std::string const output = argc == 3 ? argv[2] : DefaultOutput(input);
    return CipherFile(input, output) ? 0 : 1;
}
