#pragma once

#include "platform/core/feedback.h"

#include <functional>

namespace vouchers {

// The frame of every voucher load: a database failure ends it with its text
// on the error line and in a box; a body that returns true ends with
// "Processo realizado com sucesso.". Whether it did.
bool runLoad(core::Feedback& feedback, const std::function<bool()>& body);

} // namespace vouchers
