// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

namespace fc {

const char* const kFeedbackPage = FC_FEEDBACK_PAGE;

}  // namespace fc
