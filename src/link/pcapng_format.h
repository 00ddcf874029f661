#pragma once
// The pcapng blocks and options that traces are written and read with (little-endian files).

#include <QtGlobal>

namespace korvex::pcapng {

inline constexpr quint32 kSectionHeader = 0x0A0D0D0A;
inline constexpr quint32 kInterfaceDescription = 1;
inline constexpr quint32 kEnhancedPacket = 6;
inline constexpr quint32 kByteOrderMagic = 0x1A2B3C4D;

inline constexpr quint16 kOptionEnd = 0;
inline constexpr quint16 kOptionComment = 1;
inline constexpr quint16 kOptionApplication = 4;  // of the section header
inline constexpr quint16 kOptionTimeResolution = 9;  // of the interface

// Link types: raw IP (each packet starts with its IPv4 or IPv6 header), Ethernet, Linux cooked.
inline constexpr quint16 kLinkRawIp = 101;
inline constexpr quint16 kLinkEthernet = 1;
inline constexpr quint16 kLinkCooked = 113;

}  // namespace korvex::pcapng
