#pragma once
// What the game asks of an analytics service: resource (coin) events and progression events.
#include <string>

enum class ResourceFlowType { source, sink };
enum class ProgressionStatus { start, complete, fail };

class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;
    virtual void Initialize() = 0;
    virtual void SetEnabledManualSessionHandling(bool enabled) = 0;
    virtual void AddResourceEvent(ResourceFlowType flow, const std::string& currency, float amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                     const std::string& progression02, int score) = 0;
};
