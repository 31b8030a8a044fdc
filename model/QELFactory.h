#pragma once

#include "model/IQELFactory.h"

namespace QEL
{

// The single factory of run-time conversations, made on first use.
class QELFactory : public IQELFactory
{
public:
    static QELFactory& Factory();

    std::shared_ptr<IQELConversation> CreateConversation(std::shared_ptr<const Conversation> c) override;

    QELFactory(const QELFactory&) = delete;
    QELFactory& operator=(const QELFactory&) = delete;

private:
    QELFactory() = default;
};

} // namespace QEL
