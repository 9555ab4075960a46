// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Help pages: the page reader over any bytes, then the value readers over
// every tag's attributes the way the viewer asks for them.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "help/page_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  fc::HelpPage page;
  if (!fc::ParseHelpPage(std::string(reinterpret_cast<const char*>(data), size), page)) return 0;
  for (const fc::HelpEntry& entry : page.entries) {
    const std::string_view text = page.Text(entry);
    if (text.data() < page.bytes.data() || text.data() + text.size() > page.bytes.data() + page.bytes.size())
      __builtin_trap();
  }
  // The attribute readers on the input itself, as one tag's text.
  const std::string_view tag(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"TYPE", "XPOS", "COLOR", "FRAMEDELAY", "LINK", "IMAGE", "FONT"}) {
    std::string_view value;
    size_t at = 0;
    if (!fc::FindHelpAttribute(tag, name, value, 0, &at)) continue;
    const std::string_view plain = fc::HelpValueText(value);
    fc::ParseHelpNumber(plain);
    uint16_t rgb = 0;
    fc::ParseHelpColour(value, rgb);
    fc::ParseHelpDelays(value);
    fc::ParseHelpLinkTarget(value);
  }
  return 0;
}
