// The clipboard port on the system clipboard (QClipboard): the block as a
// QByteArray in QMimeData under the program's MIME type. Moves bytes only.
//
// Stateless; the application object must exist. User-interface thread only.
#pragma once

#include "platform/core/clipboard_port.h"

namespace kd {

class QtClipboardPort final : public ClipboardPort {
 public:
  bool offersBlock() const override;
  std::optional<std::vector<std::uint8_t>> readBlock() const override;
  bool writeBlock(std::span<const std::uint8_t> block) override;
};

}  // namespace kd
