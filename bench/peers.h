// The peers we measure against, each decoding a file held in memory into a
// new buffer of 32-bit pixels: libjpeg-turbo through the TurboJPEG API (to
// BGRX, with its default flags or with TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE)
// and stb_image (4 channels). Every call allocates its output and frees it,
// as our DecodeJpeg does.
#pragma once

#include <cstdint>
#include <vector>

enum class TurboMode { Default, Fast };

// The picture's size as libjpeg-turbo reads it from the header.
bool PeerPictureSize(const std::vector<uint8_t>& jpeg, int32_t& width, int32_t& height);

// One decode each; false when the peer refuses the file.
struct TurboDecoder;
TurboDecoder* CreateTurboDecoder();
void DestroyTurboDecoder(TurboDecoder* decoder);
bool DecodeWithTurbo(TurboDecoder* decoder, TurboMode mode, const std::vector<uint8_t>& jpeg);
bool DecodeWithStb(const std::vector<uint8_t>& jpeg);
