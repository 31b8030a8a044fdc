#pragma once

#include "model/IQELFactory.h"
#include "platform/base/EngineService.h"

namespace Platform
{
class Engine;
}

namespace QEL
{

// The factory of run-time conversations: one per engine, reached as
// GetEngine().GetService<QELFactory>(); a test or a tool may make its own.
class QELFactory : public IQELFactory, public Platform::EngineService
{
public:
    QELFactory() = default;
    explicit QELFactory(Platform::Engine&) {}

    std::shared_ptr<IQELConversation> CreateConversation(std::shared_ptr<const Conversation> c) override;
};

} // namespace QEL
