// The clipboard as the program's private sheet-object format needs it: one
// byte block under one MIME type, in and out. The window owns the Qt
// implementation (platform/qt/qt_clipboard.h); tests use a fake that keeps
// the block in memory. Only bytes cross; what they mean is the model's
// clipboard block (model/clipboard_block.h).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kd {

// The MIME type of the block ("KDRDaten9"); no other format is written or
// read through this port.
inline constexpr const char* kClipboardBlockMimeType = "application/x-kordala-kdrdaten9";

class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;
  // Whether the clipboard offers a block under the MIME type.
  virtual bool offersBlock() const = 0;
  // The block the clipboard holds; nullopt when it offers none.
  virtual std::optional<std::vector<std::uint8_t>> readBlock() const = 0;
  // Replaces the clipboard's content by the block; false when the clipboard
  // could not take it.
  virtual bool writeBlock(std::span<const std::uint8_t> block) = 0;
};

}  // namespace kd
