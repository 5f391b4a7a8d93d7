// Registered float and colour fields reached by name (how animation writes component fields).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

using namespace engine;

namespace {

struct Lamp : Component {
    float brightness = 0.5f;
    int bulbs = 2;
    Color glow{1, 0, 0, 1};
    template <class T>
    static void Fields(FieldList<T>& f) {
        f.Add("brightness", &Lamp::brightness).Add("bulbs", &Lamp::bulbs).Add("glow", &Lamp::glow);
    }
};

TEST(FieldAccessTest, FloatAndColourFieldsByNameOnly) {
    ComponentRegistry::Register<Lamp>("Lamp");
    Engine engine;
    Lamp* lamp = engine.CreateObject("lamp")->AddComponent<Lamp>();
    const ComponentType* type = lamp->Type();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->floatField(*lamp, "brightness"), &lamp->brightness);
    EXPECT_EQ(type->colorField(*lamp, "glow"), &lamp->glow);
    // An int field, a colour asked for as a float, and unknown names are not reachable.
    EXPECT_EQ(type->floatField(*lamp, "bulbs"), nullptr);
    EXPECT_EQ(type->floatField(*lamp, "glow"), nullptr);
    EXPECT_EQ(type->colorField(*lamp, "brightness"), nullptr);
    EXPECT_EQ(type->floatField(*lamp, "wattage"), nullptr);
}

}  // namespace
