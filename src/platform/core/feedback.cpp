#include "platform/core/feedback.h"
