/*
 * Interface that turns a conversation's record into one being played, with the record shared and
 * read-only.
 */
#pragma once

#include "model/Conversation.h"
#include "model/IQELConversation.h"

#include <memory>

namespace QEL
{

// Creates the run-time conversations.
class IQELFactory
{
public:
    virtual ~IQELFactory() = default;

    virtual std::shared_ptr<IQELConversation> CreateConversation(std::shared_ptr<const Conversation> c) = 0;
};

} // namespace QEL
