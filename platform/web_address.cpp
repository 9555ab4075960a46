// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "platform/web_page.h"

namespace fc {

namespace {

constexpr size_t kMaxAddressLength = 2048;

bool StartsWithScheme(const std::string& address, const char* scheme) {
  const size_t n = std::strlen(scheme);
  if (address.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = address[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(const std::string& address) {
  if (address.size() > kMaxAddressLength) return false;
  size_t hostStart = 0;
  if (StartsWithScheme(address, "https://")) hostStart = 8;
  else if (StartsWithScheme(address, "http://")) hostStart = 7;
  else return false;
  if (hostStart >= address.size() || address[hostStart] == '/') return false;
  for (char c : address)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace fc
