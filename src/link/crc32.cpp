#include "link/crc32.h"

#include <zlib.h>

namespace korvex {

quint32 Crc32(const unsigned char* data, unsigned int length)
{
    // zlib computes the same checksum several bytes at a time.
    return quint32(crc32(0L, data, length));
}

}  // namespace korvex
