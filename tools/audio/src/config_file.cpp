// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "config_file.h"

#include <sstream>
#include <vector>

namespace fca {

namespace {

// Entries are filled by position, in the order the fields are printed. Volume and speed are both
// int, so swapping them would still compile.
struct CueEntry {
    std::string cue;
    std::string file;
    int volume;
    int speed;
    // Needs at least one number, since an empty list would end the printed line after the speed.
    std::vector<int> levels;
};

// Both ends are included: range(2, 4) gives 2, 3, 4. A first above last gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int l = first; l <= last; ++l) v.push_back(l);
    return v;
}

}  // namespace

std::string soundConfigText() {
    std::vector<CueEntry> cues;
    // These ten entries must come first, at indexes 0 to 9, because the heading test in the print
    // loop counts on it.
    for (int l = 1; l <= 10; ++l) {
        const std::string name = "Level" + std::to_string(l) + "Fone";
        cues.push_back({name, "data/sound/" + name + ".aif", 255, 1024, {l}});
    }
    cues.push_back({"NetFlipping", "data/sound/NetFlipping.aif", 200, 1024, range(1, 10)});
    cues.push_back({"LevelBtrflyCatch", "data/sound/LevelBtrflyCatch.aif", 255, 1024, range(1, 10)});
    cues.push_back({"BtrflyCatch", "data/sound/BtrflyCatch.aif", 255, 1024, range(1, 10)});
    cues.push_back({"ChangeButton", "data/sound/ChangeButton.aif", 255, 1024, {0}});
    cues.push_back({"PressButton", "data/sound/PressButton.aif", 255, 1024, range(0, 11)});
    cues.push_back({"BadCatch", "data/sound/BadCatch.aif", 255, 1024, range(2, 10)});
    // makeReleaseBtrfly renders about 0.9 s an octave low, so at 2048 it lasts about 0.45 s at the
    // intended pitch.
    cues.push_back({"ReleaseBtrfly", "data/sound/ReleaseBtrfly.aif", 255, 2048, range(3, 10)});
    cues.push_back({"AddScore", "data/sound/AddScore.aif", 150, 1536, range(0, 10)});
    cues.push_back({"ChangeBookmark", "data/sound/ChangeBookmark.aif", 255, 1024, {0}});
    cues.push_back({"MapPiece", "data/sound/MapPiece.aif", 255, 1024, {11}});
    // Two separate levels, not a span: range(0, 11) would add 1 to 10.
    cues.push_back({"InsertMapPiece", "data/sound/InsertMapPiece.aif", 255, 1024, {0, 11}});
    cues.push_back({"BirdCry", "data/sound/BirdCry.aif", 255, 1024, {6}});

    std::ostringstream out;
    out << "; Flitcatch game configuration.\n"
           ";\n"
           "; [Sound]: the sound cues. The game plays every sound by its cue name;\n"
           "; this table says which data block holds it and when it is needed.\n"
           ";\n"
           ";   SoundN=cue name, data block, volume, speed, level[, level ...]\n"
           ";\n"
           ";   N           keys are numbered Sound1, Sound2, ... without gaps; the\n"
           ";               list ends at the first missing number\n"
           ";   cue name    the name the game asks for (letter case matters)\n"
           ";   data block  relative path of the sound (Ogg Vorbis, mono, 22050 Hz)\n"
           ";   volume      0 (silent) to 255 (full volume)\n"
           ";   speed       1024 = normal rate; whole multiples of 1024 count, so\n"
           ";               2048 plays at double rate and 1536 at the normal rate\n"
           ";   levels      one or more level numbers on which the sound is kept\n"
           ";               loaded: 0 = start screen, menus, hi-scores and help;\n"
           ";               1 to 10 = the game levels; 11 = the map screen after\n"
           ";               level 10\n"
           ";\n"
           "; Numbers are unsigned decimal. Elements are separated by commas; blanks\n"
           "; around them are ignored. Lines starting with ';' or '#' are comments.\n"
           "; The block data/sound/addcoin.aif is carried but no cue uses it.\n"
           "\n"
           "[Sound]\n";
    // Keys are index plus one, which keeps them free of gaps. Index 10 prints as
    // Sound11=NetFlipping,data/sound/NetFlipping.aif,200,1024,1,2 and so on up to 10.
    for (size_t i = 0; i < cues.size(); ++i) {
        const CueEntry& c = cues[i];
        if (i == 0) out << "; Background loops, one per level\n";
        // Index 10 is the first entry after the loops; this number must change if the count of
        // loops does.
        if (i == 10) out << "\n; Effects\n";
        out << "Sound" << (i + 1) << "=" << c.cue << "," << c.file << "," << c.volume << "," << c.speed;
        for (int l : c.levels) out << "," << l;
        out << "\n";
    }
    return out.str();
}

}  // namespace fca
