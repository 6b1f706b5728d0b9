/*
 * Runs one load body and reports the outcome. A db::Error shows its text twice and returns false.
 * A false body returns silently, and a true one reports success.
 */
#include "vouchers/load_run.h"

#include "platform/db/database.h"
#include "vouchers/messages.h"

namespace vouchers {

bool runLoad(core::Feedback& feedback, const std::function<bool()>& body)
{
    try {
        if (!body())
            return false;
    } catch (const db::Error& e) {
        feedback.errorLine(e.text());
        feedback.message(e.text());
        return false;
    }
    feedback.message(msg::success.toString());
    return true;
}

} // namespace vouchers
