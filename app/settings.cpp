#include "app/settings.h"

namespace fc {

const char* const kFeedbackPage = FC_FEEDBACK_PAGE;

}  // namespace fc
