// Helpers every test program shares: bytes of little-endian files, streams
// over bytes, and files in temporary folders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// Little-endian fields and byte runs appended to a file being built.
void put16(std::vector<unsigned char>& out, uint32_t v);
void put32(std::vector<unsigned char>& out, uint32_t v);
void append(std::vector<unsigned char>& out, const std::vector<unsigned char>& more);

// A read-only stream over a copy of `bytes` (fmemopen); close with fclose.
FILE* openBytes(const std::vector<unsigned char>& bytes);

// The whole content of a file; empty when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path);

// Writes `bytes` as the whole file at `path`; throws when it cannot.
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

// A fresh empty folder under $TMPDIR (or /tmp), removed with everything in
// it when the test program ends. Throws std::runtime_error, failing the
// test, when no folder can be made: a caller never goes on with "" and
// writes into the root.
std::string makeTempDir();

}  // namespace testsupport
