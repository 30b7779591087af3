#pragma once
// Stored training sessions like those of a long-time user, for the trainer benchmarks: each of
// 20 items with up to three previous actions; the same text for the same count.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/serialization/trainerJson.h"

namespace benchSupport {

inline std::string storedSessionsText(int count) {
    using namespace backend::rangeTrainer;
    std::mt19937 random(1);
    static const char* const hands[] = {"AdKs", "QhQc", "7s6s", "Tc9d", "AhAs", "5d4d"};
    std::vector<std::unique_ptr<TrainingSession>> sessions;
    for (int s = 0; s < count; ++s) {
        auto session = std::make_unique<TrainingSession>();
        session->dateTime = "Sun Dec 13 10:15:30 2026";
        session->trainingSet = "{3f6b1c2e-8a4d-4e57-9b61-2d0c7a95e418}";
        for (int i = 0; i < 20; ++i) {
            TrainingItem item;
            item.dealtHand = hands[random() % 6];
            item.trainingScenario = "{a1d27e90-5c3b-4f86-8e12-7b94c06d3a5f}";
            item.position = static_cast<Position>(random() % 6);
            for (int a = static_cast<int>(random() % 4); a > 0; --a) {
                item.previousActions.push_back(
                    {static_cast<Position>(random() % 6), RAISE, 2.5 + (random() % 20) / 2.0});
            }
            item.successful = random() % 2 == 0;
            session->trainingItems.push_back(item);
        }
        sessions.push_back(std::move(session));
    }
    return backend::serialization::dumpTrainerJson(backend::serialization::toJson(sessions));
}

}  // namespace benchSupport
