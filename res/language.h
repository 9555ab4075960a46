// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The language the game speaks: which one is chosen for the run, the shell's
// words in it (from the .mo catalogue built in as "lang/<code>/flitcatch.mo")
// and the folder its translated data blocks live in ("lang/<code>/" + the
// English block's path; res/resource_stream.h looks there first).
//
// The shell chooses the language once before the game thread starts
// (ChooseLanguage, then SetGameLanguage); the web build calls
// SetGameLanguage with the page's choice before it starts the game. The
// current language is one atomic cell: any thread may read it, and Tr may
// be called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc {

// The languages the game speaks, English (the source) first.
const std::vector<std::string>& GameLanguages();

// The game's code for a language given as a code or a locale name
// ("de", "de_DE.UTF-8", "pt_BR", "fr_CA@euro", "pl-PL"): the language part,
// with the country kept only for Brazilian Portuguese (any Portuguese
// becomes pt_BR, the one Portuguese we speak). Empty when the game does not
// speak it, and for "C" and "POSIX".
std::string GameLanguageFor(const std::string& name);

struct LanguageSources {
  std::string option = {};    // --language, empty when not given
  std::string settings = {};  // the settings file's `language`, empty when unset
  // The environment, empty when unset.
  std::string lcAll = {};
  std::string lcMessages = {};
  std::string lang = {};
};

struct LanguageChoice {
  std::string code;
  std::string warning;  // one line for stderr, or empty
};

// --language wins; then the language the player chose with the menu's flag
// (kept in the settings file); then the environment's LC_ALL, LC_MESSAGES
// and LANG, the first one set deciding; then English. A --language or a
// settings value the game does not speak gives English with a warning; an
// environment it does not speak is passed over silently (a desktop in
// another language is no fault).
LanguageChoice ChooseLanguage(const LanguageSources& sources);

// The language of the run; unknown codes select English.
void SetGameLanguage(const std::string& code);
const std::string& GameLanguage();
// How many times SetGameLanguage has changed the language: the game thread
// compares it with the count its pictures were loaded at.
uint32_t LanguageChanges();

// The language after `code` in GameLanguages(), round to English: the flag.
std::string NextGameLanguage(const std::string& code);

// The folder of the translated blocks of the current language as a prefix
// of resource names ("LANG\\DE\\"), empty for English.
std::string LanguageBlockPrefix();

// The shell's words in the current language: the catalogue's translation,
// or msgid itself when there is none (so English needs no catalogue).
const char* Tr(const char* msgid);

// Marks a text for the catalogues where it is written, for a Tr later.
constexpr const char* TrLater(const char* msgid) { return msgid; }

}  // namespace fc
