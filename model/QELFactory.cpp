/*
 * Makes each run-time conversation as a new QELConversation holding the given shared record.
 */
#include "model/QELFactory.h"

#include "model/QELConversation.h"

namespace QEL
{

std::shared_ptr<IQELConversation> QELFactory::CreateConversation(std::shared_ptr<const Conversation> c)
{
    return std::make_shared<QELConversation>(std::move(c));
}

} // namespace QEL
