// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/mo_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace fc {
namespace {

// A .mo file as msgfmt lays it out: header, the two tables, then the strings
// each with its zero. `swap` writes every word big-endian.
std::vector<uint8_t> MakeMo(const std::vector<std::pair<std::string, std::string>>& entries, bool swap = false) {
  const uint32_t n = uint32_t(entries.size());
  std::vector<uint8_t> out(28 + 16 * n);
  auto put = [&](size_t at, uint32_t v) {
    if (swap) v = __builtin_bswap32(v);
    std::memcpy(out.data() + at, &v, 4);
  };
  put(0, 0x950412de);
  put(4, 0);
  put(8, n);
  put(12, 28);
  put(16, 28 + 8 * n);
  for (int table = 0; table < 2; ++table) {
    for (uint32_t i = 0; i < n; ++i) {
      const std::string& s = table == 0 ? entries[i].first : entries[i].second;
      put(28 + 8 * n * uint32_t(table) + 8 * i, uint32_t(s.size()));
      put(28 + 8 * n * uint32_t(table) + 8 * i + 4, uint32_t(out.size()));
      out.insert(out.end(), s.begin(), s.end());
      out.push_back(0);
    }
  }
  return out;
}

const std::vector<std::pair<std::string, std::string>> kWords = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Sound off", "Ton aus"},
    {"Untranslated", ""},
    {"Volume %d %%", "Lautst\xc3\xa4rke %d %%"},
};

TEST(MoCatalogueTest, LookUps) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "big-endian" : "little-endian");
    const std::vector<uint8_t> mo = MakeMo(kWords, swap);
    MoCatalogue c;
    ASSERT_TRUE(c.Open(mo.data(), mo.size()));
    struct Case {
      const char* msgid;
      const char* expected;  // null: none
    } cases[] = {
        {"Sound off", "Ton aus"},
        {"Volume %d %%", "Lautst\xc3\xa4rke %d %%"},
        {"Untranslated", nullptr},  // an empty translation counts as none
        {"", nullptr},              // the header is not a word
        {"Sound", nullptr},         // a prefix is not the word
        {"Sound off!", nullptr},
    };
    for (const Case& k : cases) {
      const char* got = c.Find(k.msgid);
      if (!k.expected) EXPECT_EQ(got, nullptr) << k.msgid;
      else EXPECT_STREQ(got, k.expected) << k.msgid;
    }
  }
}

TEST(MoCatalogueTest, RefusesBrokenFiles) {
  const std::vector<uint8_t> good = MakeMo(kWords);
  auto with = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  std::vector<uint8_t> noZero = good;
  noZero.back() = 'x';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"wrong magic", with(0, 0x12345678)},
      {"unknown revision", with(4, 1)},
      {"table past the end", with(12, uint32_t(good.size()) - 4)},
      {"more strings than the table holds", with(8, 1000000)},
      {"a string past the end", with(28 + 4, uint32_t(good.size()))},
      {"a string longer than the file", with(28 + 8, 0x7fffffff)},
      {"the last string without its zero", noZero},
      {"cut before the last string ends", std::vector<uint8_t>(good.begin(), good.end() - 3)},
  };
  for (const Case& k : cases) {
    MoCatalogue c;
    EXPECT_FALSE(c.Open(k.bytes.data(), k.bytes.size())) << k.name;
    EXPECT_EQ(c.Find("Sound off"), nullptr) << k.name;
  }
}

}  // namespace
}  // namespace fc
