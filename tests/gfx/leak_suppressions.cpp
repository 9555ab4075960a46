// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// fontconfig loses a few bytes while it parses its configuration files, once
// per process, inside the library. Only that is excused from the leak check
// of sanitizer builds; the symbol is unused otherwise.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
