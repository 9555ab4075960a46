// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the game between its screens: setting up a new game with the start
// menu, building the next level (or the end of the game after the tenth),
// starting a level in its intro or in play, the intro's camera pan, the
// transitions the frame loop, the start menu and the message object ask for,
// and the loading picture shown while something is built. They work on the
// GameSession and the scene objects it holds. Game thread only.
#pragma once

#include <cstdint>

#include "gfx/pixel_blend.h"

namespace fc {

// Sets up a new game: with the menu, the start menu is made (if none
// exists), reset and given the mouse; without it the mouse is switched off
// (a game is about to start).
void InitGame(bool withMenu);

// Builds the next level, or the map screen after the tenth (GameEnd).
void GameLevel();

// Starts the current level in its intro (camera pan over the whole level,
// only its own butterflies) or in play.
void InitLevel(bool intro);

// Acts on the current State: intro over, time over, next level, leaving.
void LevelTransition();

// One step of the intro's camera pan (select skips the rest).
void IntroStep();

// The first frame of a screen, drawn at once, then a 100 ms pause.
void StartIntro();
void RedrawMenu();

// The language was changed with the menu's flag: the pictures the run keeps
// (the messages, the menu on show) are loaded again in the new language,
// and the main menu is drawn anew. Anything loaded later comes in the new
// language by itself.
void ReloadForLanguage();
void FirstPlayFrame();
void FirstMapFrame();

// The start menu's choice: a new game of the chosen Mode and Difficulty,
// its first level built and its intro started.
void StartChosenGame();

// The frame loop's pass in StateMapScreen.
void MapScreenFrame();
// Deletes the map screen (with the map picture it owns, which is the world's
// background while it exists): when a new start menu is built and when the
// game ends.
void DeleteMapScreen();

// Moves the world buffer's view origin (and the view the image objects clip
// against) to the camera of the session.
void SetViewOrigin();

// The loading picture over whatever the back buffer shows.
void ShowLoadingPicture();

}  // namespace fc
