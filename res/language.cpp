// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/language.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>

#include "core/ranked_mutex.h"
#include "res/data_blocks.h"
#include "res/mo_catalogue.h"

namespace fc {

namespace {

std::atomic<size_t> g_language{0};
std::atomic<uint32_t> g_changes{0};

// One catalogue per language, opened on first use and kept: they are read
// in place from the data blocks, so each costs only its small header walk.
const MoCatalogue* CatalogueOf(size_t index) {
  static RankedMutex lock(LockRank::Languages, "language catalogues");
  static std::vector<std::unique_ptr<MoCatalogue>> opened(GameLanguages().size());
  std::lock_guard<RankedMutex> hold(lock);
  if (!opened[index]) {
    opened[index] = std::make_unique<MoCatalogue>();
    DataBlockView block;
    const std::string name = "LANG\\" + GameLanguages()[index] + "\\FLITCATCH.MO";
    if (FindDataBlock(name, block)) opened[index]->Open(block.data, block.size);
  }
  return opened[index].get();
}

size_t IndexOf(const std::string& code) {
  const std::vector<std::string>& all = GameLanguages();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == code) return i;
  return all.size();
}

}  // namespace

const std::vector<std::string>& GameLanguages() {
  static const std::vector<std::string> all = {"en", "fr", "de", "es", "it", "pt_BR", "nl", "pl"};
  return all;
}

std::string GameLanguageFor(const std::string& name) {
  std::string language;
  size_t i = 0;
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])))
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i++])));
  if (language == "pt") return "pt_BR";
  if (language.size() < 2 || language.size() > 3 || (i < name.size() && name[i] != '_' && name[i] != '-' &&
                                                     name[i] != '.' && name[i] != '@'))
    return "";
  return IndexOf(language) < GameLanguages().size() ? language : "";
}

LanguageChoice ChooseLanguage(const LanguageSources& s) {
  auto asked = [](const std::string& value, const char* where) -> LanguageChoice {
    const std::string code = GameLanguageFor(value);
    if (!code.empty()) return {code, ""};
    return {"en", std::string(where) + " '" + value + "' is not a language the game speaks; it speaks English"};
  };
  if (!s.option.empty()) return asked(s.option, "--language");
  if (!s.settings.empty()) return asked(s.settings, "the settings' language");
  for (const std::string* locale : {&s.lcAll, &s.lcMessages, &s.lang}) {
    if (locale->empty()) continue;
    const std::string code = GameLanguageFor(*locale);
    return {code.empty() ? "en" : code, ""};
  }
  return {"en", ""};
}

void SetGameLanguage(const std::string& code) {
  const size_t i = IndexOf(code);
  if (g_language.exchange(i < GameLanguages().size() ? i : 0) != (i < GameLanguages().size() ? i : 0))
    g_changes.fetch_add(1);
}

uint32_t LanguageChanges() { return g_changes.load(); }

const std::string& GameLanguage() { return GameLanguages()[g_language.load()]; }

std::string NextGameLanguage(const std::string& code) {
  const size_t i = IndexOf(code);
  return GameLanguages()[i + 1 < GameLanguages().size() ? i + 1 : 0];
}

std::string LanguageBlockPrefix() {
  const size_t i = g_language.load();
  if (i == 0) return "";
  std::string prefix = "LANG\\" + GameLanguages()[i] + "\\";
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prefix;
}

const char* Tr(const char* msgid) {
  const size_t i = g_language.load();
  if (i == 0) return msgid;
  const char* found = CatalogueOf(i)->Find(msgid);
  return found ? found : msgid;
}

}  // namespace fc
