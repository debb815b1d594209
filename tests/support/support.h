// Helpers shared by the test programs.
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

// A fresh empty directory under the system's temporary folder.
std::string makeTempDir();

}  // namespace testsupport
