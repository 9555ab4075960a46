// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/manual_page.h"

#include <cctype>

#include "app/launch_options.h"
#include "app/settings.h"

namespace fc {

namespace {

struct Entry {
  const char* name;
  const char* text;
};

// The variables a player may set (the game reads others only as the system
// sets them).
constexpr Entry kEnvironment[] = {
    {"FLITCATCH_SOUNDFONT", "A General MIDI soundfont (.sf2 or .sf3) to play the music with, instead of "
                            "the first of sounds/sf2/FluidR3_GM.sf2, sounds/sf2/default-GM.sf2, "
                            "sounds/sf2/TimGM6mb.sf2 and sounds/sf3/default-GM.sf3 in the folders of "
                            "XDG_DATA_DIRS."},
    {"FLITCATCH_MUSIC_CACHE", "0 has the synthesiser play every tune every time instead of playing the "
                              "recordings it made on the first run."},
    {"FLITCATCH_RENDERER", "gpu or software: how frames reach the window. By default a GPU renderer "
                           "where the system has a real GPU, else the window surface."},
    {"FLITCATCH_X11_CANVAS", "0 draws through SDL's window surface on X11 instead of the game's own "
                             "image on the X server."},
    {"FLITCATCH_LOG", "Any value prints the game's diagnostic lines on standard error."},
    {"FLITCATCH_TRACE", "Any value prints a line on standard output when the menu first shows and "
                        "whenever the game's state or level changes (what the web page's tests read)."},
    {"FLITCATCH_TOUCH_FEED", "A named pipe the game reads finger touches from (lines of down, move or up, "
                             "a finger number and a frame point), for trying the touch controls without a "
                             "touch screen."},
    {"XDG_CONFIG_HOME", "Where the settings file is kept (by default ~/.config)."},
    {"XDG_DATA_HOME", "Where the hi-score table is kept (by default ~/.local/share)."},
    {"XDG_CACHE_HOME", "Where the recordings of the tunes are kept (by default ~/.cache)."},
    {"XDG_DATA_DIRS", "The folders searched for a soundfont (by default /usr/local/share:/usr/share)."},
    {"TMPDIR", "Where a replay keeps its own saved values while it runs (by default /tmp)."},
    {"SDL_VIDEODRIVER", "x11 or wayland picks the display system when both are there."},
};

constexpr Entry kFiles[] = {
    {"$XDG_CONFIG_HOME/flitcatch/settings.ini",
     "Fullscreen, smooth scaling, the overall, music and effects volumes and mute, written whenever the "
     "player changes one in the game; a [Links] section may name the page the menu's feedback sign "
     "opens (feedback = https://...). Options count for one run and are not written back."},
    {"$XDG_DATA_HOME/flitcatch/users_list", "The hi-score table, one scrambled 1024-byte file replaced "
                                            "as a whole on every save."},
    {"$XDG_CACHE_HOME/flitcatch/music/",
     "The tunes as the synthesiser played them on the first run (about 35 MB), so that later runs "
     "never load the soundfont. Deleting the folder is always safe."},
};

// Text for roff: backslashes and hyphens escaped, and a line never starts
// with a control character.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string Sentence(const char* text) {
  std::string s = text;
  s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s + ".";
}

}  // namespace

std::string ManualPage(const std::string& date) {
  std::string out;
  out += ".\\\" The manual page of flitcatch, written by the build from the game's own\n"
         ".\\\" option and key tables.\n";
  out += ".TH FLITCATCH 6 \"" + date + "\" \"Flitcatch " + kVersion + "\" \"Games\"\n";
  // Paths and option names read badly broken across lines.
  out += ".nh\n";
  out += ".SH NAME\nflitcatch \\- catch the butterflies in the order the bar shows\n";
  out += ".SH SYNOPSIS\n.B flitcatch\n.RI [ options ]\n";
  out += ".SH DESCRIPTION\n"
         "A game for children of about 5 to 10.\n"
         "A boy with a butterfly net catches butterflies in the order the collection bar\n"
         "at the bottom of the screen shows: pictures in Arcade mode, letters in Alphabet\n"
         "mode, numbers in Numeric mode and the results of small sums in Super mode.\n"
         "Ten levels, each with more butterflies and more time, lead to a treasure map\n"
         "and the hi-score table.\n"
         ".PP\n"
         "The window opens at the largest whole multiple of 640 x 480 that fits the\n"
         "desktop and can be resized; the picture is scaled in sharp whole steps with\n"
         "black bars around it, or smoothly with\n.BR \\-\\-smooth .\n"
         "The mouse works on the menu, the dialogs and the end screens.\n";
  out += ".SH OPTIONS\n";
  for (const LaunchOptionRow& row : LaunchOptionRows()) {
    out += ".TP\n";
    std::string names = "\\fB" + Roff(row.name) + "\\fR";
    if (row.alias) names += ", \\fB" + Roff(row.alias) + "\\fR";
    if (row.argument) names += " \\fI" + Roff(row.argument) + "\\fR";
    out += names + "\n" + Roff(Sentence(row.help)) + "\n";
  }
  out += ".SH KEYS\n";
  for (const LaunchKeyRow& row : LaunchKeyRows()) {
    out += ".TP\n.B " + Roff(row.keys) + "\n" + Roff(Sentence(row.action)) + "\n";
  }
  out += ".PP\n" + Roff(LaunchControllerText()) + "\n";
  out += ".SH ENVIRONMENT\n";
  for (const Entry& e : kEnvironment) out += ".TP\n.B " + Roff(e.name) + "\n" + Roff(e.text) + "\n";
  out += ".SH FILES\n";
  for (const Entry& e : kFiles) out += ".TP\n.I " + Roff(e.name) + "\n" + Roff(e.text) + "\n";
  out += ".SH EXIT STATUS\n"
         "0 when the game ends, also after the box that says the screen has too few\n"
         "colours; 1 when no display or window could be opened; 2 for a wrong option or\n"
         "a recording that cannot be read or written.\n";
  out += ".SH COPYRIGHT\n"
         "Copyright (C) 2027 Flitcatch contributors.\n"
         "Flitcatch is free software under the GNU General Public License, version 3 or\n"
         "any later version.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
  return out;
}

}  // namespace fc
