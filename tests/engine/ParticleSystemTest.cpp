/*
 * Runs particle systems in a test scene on a stepped clock and checks how many particles live,
 * where they go and how they are drawn, then how descriptions are read from JSON. A test fills a
 * ParticleDescription, often from still() so that births can be counted by hand, adds the system
 * to the scene and advances it with step(), 60 steps to the second. Drawing is separate: draw()
 * visits the scene with a QuadRecorder, whose stored triangles give back positions, sizes and
 * colours. The log sink and the director's nothing-drawn switch outlive a test, so tests that
 * change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "TempDir.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace {

using engine::Color4F;
using engine::Node;
using engine::ParticleDescription;
using engine::ParticleSystem;
using engine::Vec2;
using engine::Vertex;
using PositionType = ParticleDescription::PositionType;

// Keeps the last draw call.
class QuadRecorder : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    // Counts the call and replaces what the call before it left, so after a visit drawCalls tells
    // whether the stored vertices are the whole picture.
    void drawTriangles(const engine::Texture2D* t, const Vertex* v, int n,
                       const engine::BlendFunc& b) override {
        ++drawCalls;
        texture = t;
        blend = b;
        // Copied, so the vertices can be read after the visit whatever the caller does with its
        // array.
        vertices.assign(v, v + n);
    }
    void beginStencil() override {}
    void beginClippedContent(float, bool) override {}
    void endClip() override {}

    // Centre of particle i's quad.
    Vec2 centre(size_t i) const {
        // A quad is two triangles, six vertices, with two opposite corners counted twice. Those
        // two lie evenly about the middle, so the plain mean is still the centre. Particle i must
        // have been drawn: the index is not checked.
        Vec2 sum;
        for (size_t k = 0; k < 6; ++k) sum += vertices[i * 6 + k].position;
        return sum / 6.0f;
    }
    int drawCalls = 0;
    // Kept as a bare pointer, not owned: read it while the system that drew it is alive.
    const engine::Texture2D* texture = nullptr;
    engine::BlendFunc blend;
    std::vector<Vertex> vertices;
};

// Particles that stand still where they are born and live long.
ParticleDescription still() {
    ParticleDescription d;
    d.speed = 0;
    d.life = 100;
    d.totalParticles = 100;
    // One birth every six steps of 1/60 s. With a life of 100 s nobody dies during a test, so the
    // count equals the births until totalParticles caps it.
    d.emissionRate = 10;
    d.startSize = 4;
    return d;
}

class ParticleSystemTest : public testing_support::SceneFixture {
protected:
    // Draws the scene as it stands without advancing time, so a test can move a node and see the
    // effect on particles that have not aged. The result refers to rec and is overwritten by the
    // next draw(); copy what must outlast it.
    const QuadRecorder& draw() {
        // A fresh recorder sets drawCalls to 0 and drops old vertices, so a visit that draws
        // nothing shows as nothing.
        rec = QuadRecorder{};
        scene->visit(&rec, engine::VisitState{});
        return rec;
    }
    QuadRecorder rec;
};

TEST_F(ParticleSystemTest, CountGrowsAtTheEmissionRateUpToTheTotal) {
    struct Case {
        float rate;
        int total;
        int afterHalfSecond;
        int afterOneSecond;
    };
    // The count is rate times time, cut at the total: 30 a second gives 15 after 30 steps, while
    // 60 a second with a total of 20 is full after 20 steps and stays at 20.
    const Case cases[] = {{10, 100, 5, 10}, {30, 100, 15, 30}, {60, 100, 30, 60}, {60, 20, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " total " << c.total);
        ParticleDescription d = still();
        d.emissionRate = c.rate;
        d.totalParticles = c.total;
        ParticleSystem* ps = ParticleSystem::create(d);
        ASSERT_NE(ps, nullptr);
        scene->addChild(ps);
        step(30);
        EXPECT_EQ(ps->getParticleCount(), c.afterHalfSecond);
        step(30);
        EXPECT_EQ(ps->getParticleCount(), c.afterOneSecond);
        // Takes the system out so that the next case runs alone in the scene.
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, StopsEmittingAfterItsDurationAndFinishes) {
    ParticleDescription d = still();
    // 0.5 s is 30 steps: the system must still be active after 29 and stop on the next.
    d.duration = 0.5f;
    d.life = 0.25f;
    ParticleSystem* ps = ParticleSystem::create(d);
    scene->addChild(ps);
    int most = 0;
    for (int i = 0; i < 29; ++i) {
        step();
        // Births fall on steps 6, 12, 18 and 24 and a life lasts 15 steps. On step 24 the first
        // particle is gone and those of 12, 18 and 24 remain, so the peak is 3.
        most = std::max(most, ps->getParticleCount());
    }
    EXPECT_TRUE(ps->isActive());
    step();
    EXPECT_FALSE(ps->isActive());
    // 20 steps are 0.33 s, longer than the 0.25 s a particle born last could still live.
    step(20);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_EQ(most, 3) << "one born every 0.1 s, each living 0.25 s";
    EXPECT_EQ(ps->getParent(), scene) << "stays without auto-remove";

    // A finished system can be started again. Six steps at 10 a second give exactly one birth, so
    // no particles are left over from the first run.
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    step(6);
    EXPECT_EQ(ps->getParticleCount(), 1);
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOutOfItsParent) {
    ParticleDescription d = still();
    d.duration = 0.1f;
    d.life = 0.2f;
    d.emissionRate = 60;
    ParticleSystem* ps = ParticleSystem::create(d);
    ps->setAutoRemoveOnFinish(true);
    // Holds a reference, because the parent lets go of the system when it removes itself and the
    // test still asks it for its parent and count.
    engine::RefPtr<ParticleSystem> watch(ps);
    scene->addChild(ps);
    // Ten steps are 0.17 s: emission ended at 0.1 s, but particles living 0.2 s are still there.
    // Removal waits for the last of them, not for the end of emission.
    step(10);
    EXPECT_EQ(ps->getParent(), scene) << "particles still alive";
    step(20);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(ps->getParticleCount(), 0);

    // Stopping by hand finishes it too.
    ParticleSystem* endless = ParticleSystem::create(d);
    // A duration of -1 means forever, so a full second passes below without the system finishing.
    endless->setDuration(-1);
    endless->setAutoRemoveOnFinish(true);
    scene->addChild(endless);
    step(60);
    ASSERT_EQ(endless->getParent(), scene);
    endless->stopSystem();
    // 13 steps are just over the 0.2 s life, so the last particle is dead by then. The scene is
    // asked for its children because nothing here holds a reference to the removed system.
    step(13);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// Nothing is drawn (the simulator): particles keep only their lives, and the
// system fills, empties and removes itself on the same steps as when drawn.
TEST_F(ParticleSystemTest, WhenNothingIsDrawnTheSystemLivesExactlyAsLong) {
    struct Case {
        const char* name;
        float endSize;
    };
    const Case cases[] = {{"own end size", 20.0f},
                          {"keeps its start size", ParticleDescription::kEndSizeSameAsStart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDescription d = still();
        d.life = 0.3f;
        d.lifeVariance = 0.25f;  // each particle's life depends on the generator
        d.endSize = c.endSize;
        d.endSizeVariance = 5.0f;
        d.emissionRate = 40;
        d.totalParticles = 8;  // full now and then: emission waits on deaths
        d.duration = 0.75f;
        d.seed = 7;
        // Runs one system from birth to removal and returns its particle count after each step,
        // the step that removed it included. The same description and seed serve both modes, so
        // the two lists may differ only through the switch.
        auto lifeOf = [&](bool nothingDrawn) {
            engine::Director::getInstance()->setNothingDrawn(nothingDrawn);
            ParticleSystem* ps = ParticleSystem::create(d);
            ps->setAutoRemoveOnFinish(true);
            engine::RefPtr<ParticleSystem> watch(ps);
            scene->addChild(ps);
            std::vector<int> counts;
            // The bound stops a system that fails to remove itself. Emission takes 45 of the 120
            // steps, which leaves 1.25 s for the last particles to die.
            for (int i = 0; i < 120 && ps->getParent(); ++i) {
                step();
                counts.push_back(ps->getParticleCount());
            }
            return counts;
        };
        const std::vector<int> drawn = lifeOf(false);
        const std::vector<int> unseen = lifeOf(true);
        // The director is shared, so later tests would otherwise run with drawing switched off.
        engine::Director::getInstance()->setNothingDrawn(false);
        // Comparing the lists checks both the count on each step and the step of removal.
        EXPECT_EQ(unseen, drawn);
        EXPECT_LT(drawn.size(), 120u) << "removed itself";
        // Reaching 8, the total, shows that emission really was held back by a full system;
        // otherwise the run would miss that path.
        EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 8);
    }
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhatEmittedParticlesFollow) {
    struct Case {
        PositionType type;
        Vec2 afterEmitterMoves;
        Vec2 afterParentMoves;
    };
    // The particle is born at (100, 100) + (10, 0). Moving the emitter to (50, 0) carries a
    // grouped one to x = 150; moving the parent from 100 to 200 then adds 100 to the relative and
    // grouped ones, while a free one stays at 110.
    const Case cases[] = {
        {PositionType::Free, {110, 100}, {110, 100}},
        {PositionType::Relative, {110, 100}, {210, 100}},
        {PositionType::Grouped, {150, 100}, {250, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Node* parent = Node::create();
        parent->setPosition(100, 100);
        ParticleDescription d = still();
        d.totalParticles = 1;
        d.emissionRate = 60;  // one particle on the first step
        d.positionType = c.type;
        ParticleSystem* ps = ParticleSystem::create(d);
        ps->setPosition(10, 0);
        parent->addChild(ps);
        scene->addChild(parent);
        step();
        ASSERT_EQ(ps->getParticleCount(), 1);
        EXPECT_TRUE(draw().centre(0).fuzzyEquals({110, 100}, 1e-3f));

        // No step follows the move, so the new place has to be taken into account when drawing,
        // not on the next update.
        ps->setPosition(50, 0);
        EXPECT_TRUE(draw().centre(0).fuzzyEquals(c.afterEmitterMoves, 1e-3f))
            << rec.centre(0).x << ", " << rec.centre(0).y;
        parent->setPosition(200, 100);
        EXPECT_TRUE(draw().centre(0).fuzzyEquals(c.afterParentMoves, 1e-3f))
            << rec.centre(0).x << ", " << rec.centre(0).y;
        parent->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AngleSpeedAndGravityMoveParticlesTheWayTheySay) {
    struct Case {
        float angle;
        float speed;
        Vec2 gravity;
        Vec2 afterOneSecond;
    };
    // Angles are in degrees, counter-clockwise from the x axis: 0 goes right, 90 up, 180 left.
    const Case cases[] = {
        {0, 100, {0, 0}, {100, 0}},
        {90, 100, {0, 0}, {0, 100}},
        {180, 50, {0, 0}, {-50, 0}},
        // Gravity adds its speed before each step: 100 * (1/60)^2 * (60 * 61 / 2).
        {0, 0, {0, -100}, {0, -50.833f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ParticleDescription d = still();
        d.totalParticles = 1;
        d.emissionRate = 60;
        d.angle = c.angle;
        d.speed = c.speed;
        d.gravity = c.gravity;
        ParticleSystem* ps = ParticleSystem::create(d);
        scene->addChild(ps);
        // The birth step does not move the particle, so the 60 steps after it are exactly one
        // second of motion. Moving it here too would make gravity's sum 61 terms, about 52.5
        // instead of 50.8.
        step();  // born
        step(60);
        EXPECT_TRUE(draw().centre(0).fuzzyEquals(c.afterOneSecond, 0.05f))
            << rec.centre(0).x << ", " << rec.centre(0).y;
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AllParticlesGoInOneCallWithColourSizeAndBlend) {
    ParticleDescription d = still();
    d.life = 1.0f;
    d.emissionRate = 60;
    d.startColor = Color4F(1, 0, 0, 1);
    d.endColor = Color4F(1, 0, 0, 0);
    d.startSize = 20;
    d.endSize = 10;
    d.additive = true;
    ParticleSystem* ps = ParticleSystem::create(d);
    scene->addChild(ps);
    // One birth per step and a life of 60 steps: 30 particles, aged 29 steps down to 0.
    step(30);
    const QuadRecorder& r = draw();
    ASSERT_EQ(ps->getParticleCount(), 30);
    EXPECT_EQ(r.drawCalls, 1);
    EXPECT_EQ(r.vertices.size(), 30u * 6u);
    EXPECT_EQ(r.blend, engine::BlendFunc::ADDITIVE);
    ASSERT_NE(r.texture, nullptr) << "no texture given: the soft dot";
    EXPECT_EQ(r.texture->getPixelsWide(), ParticleSystem::kDefaultDotSize);

    // The oldest particle is 29 steps (of 60) into its life.
    const Vertex& bl = r.vertices[0];
    // The first and last vertices of a quad are opposite corners, so their distance in x is the
    // particle's size: 20 - 10 * 29 / 60, about 15.17.
    const Vertex& tr = r.vertices[5];
    EXPECT_EQ(bl.color.r, 255);
    EXPECT_EQ(bl.color.g, 0);
    EXPECT_NEAR(bl.color.a, 255.0 * 31.0 / 60.0, 1.5);
    EXPECT_NEAR(tr.position.x - bl.position.x, 20.0 - 10.0 * 29.0 / 60.0, 0.01);
    // The newest has just been born.
    EXPECT_EQ(r.vertices.back().color.a, 255);

    // The particles are still alive, but a fully transparent system makes no draw call at all.
    ps->setOpacity(0);
    EXPECT_EQ(draw().drawCalls, 0);
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesOtherSeedOthers) {
    ParticleDescription d;
    d.emissionRate = 30;
    d.angleVariance = 180;
    d.speedVariance = 50;
    d.positionVariance = {20, 20};
    // Changes only the seed of the shared description, so any difference between runs comes from
    // the generator.
    auto run = [&](uint32_t seed) {
        d.seed = seed;
        ParticleSystem* ps = ParticleSystem::create(d);
        scene->addChild(ps);
        step(40);
        // A copy, since the next run's draw() overwrites the recorder.
        std::vector<Vertex> out = draw().vertices;
        ps->removeFromParent();
        return out;
    };
    // Flattens the positions to plain floats, which vectors can compare with ==.
    auto positions = [](const std::vector<Vertex>& v) {
        std::vector<float> p;
        for (const Vertex& x : v) p.insert(p.end(), {x.position.x, x.position.y});
        return p;
    };
    const auto a = positions(run(7));
    const auto b = positions(run(7));
    const auto c = positions(run(8));
    // Two empty lists would be equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, UnusableDescriptionsGiveNoSystem) {
    std::vector<std::string> logged;
    // The sink writes to a local vector, so the previous one must be back before this function
    // returns.
    auto previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    ParticleDescription noLife;
    noLife.life = 0;
    ParticleDescription none;
    none.totalParticles = 0;
    EXPECT_EQ(ParticleSystem::create(noLife), nullptr);
    EXPECT_EQ(ParticleSystem::create(none), nullptr);
    engine::setLogSink(previous);
    // One line for each refused description: the null result comes with a reason in the log.
    EXPECT_EQ(logged.size(), 2u);
}

// ---------------------------------------------------------------- particle files

TEST_F(ParticleSystemTest, FileDescriptionReadsEveryKey) {
    const char* json = R"({
        "version": 1, "totalParticles": 40, "duration": 0.5, "emissionRate": 80,
        "life": 0.6, "lifeVariance": 0.1, "startSize": 24, "startSizeVariance": 2,
        "endSize": 4, "endSizeVariance": 1,
        "startColor": [255, 128, 0, 255], "startColorVariance": [0, 0, 0, 51],
        "endColor": [255, 255, 255, 0], "endColorVariance": [0, 0, 0, 0],
        "angle": 45, "angleVariance": 10, "speed": 120, "speedVariance": 30,
        "gravity": [0, -300], "radialAccel": -5, "radialAccelVariance": 1,
        "tangentialAccel": 7, "tangentialAccelVariance": 2,
        "startSpin": 0, "startSpinVariance": 90, "endSpin": 360, "endSpinVariance": 0,
        "positionVariance": [30, 5], "texture": "match/images/particle/spark.png",
        "blend": "additive", "positionType": "relative", "seed": 99
    })";
    ParticleDescription d;
    std::string error;
    ASSERT_TRUE(ParticleSystem::parseDescription(json, "spark.json", &d, &error)) << error;
    EXPECT_EQ(d.totalParticles, 40);
    EXPECT_FLOAT_EQ(d.duration, 0.5f);
    EXPECT_FLOAT_EQ(d.emissionRate, 80);
    EXPECT_FLOAT_EQ(d.life, 0.6f);
    EXPECT_FLOAT_EQ(d.endSize, 4);
    // Files give colours from 0 to 255, the description holds 0 to 1: 51 becomes 0.2.
    EXPECT_FLOAT_EQ(d.startColor.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(d.startColorVariance.a, 0.2f);
    EXPECT_FLOAT_EQ(d.endColor.a, 0.0f);
    EXPECT_FLOAT_EQ(d.angle, 45);
    EXPECT_EQ(d.gravity, Vec2(0, -300));
    EXPECT_FLOAT_EQ(d.radialAccel, -5);
    EXPECT_FLOAT_EQ(d.tangentialAccelVariance, 2);
    EXPECT_FLOAT_EQ(d.endSpin, 360);
    EXPECT_EQ(d.positionVariance, Vec2(30, 5));
    EXPECT_EQ(d.texture, "match/images/particle/spark.png");
    EXPECT_TRUE(d.additive);
    EXPECT_EQ(d.positionType, PositionType::Relative);
    EXPECT_EQ(d.seed, 99u);

    // Everything is optional.
    ParticleDescription defaults;
    // Even the version may be left out; missing keys keep the values of a default description.
    ASSERT_TRUE(ParticleSystem::parseDescription("{}", "empty.json", &defaults, &error)) << error;
    EXPECT_EQ(defaults.totalParticles, ParticleDescription{}.totalParticles);
    EXPECT_EQ(defaults.endSize, ParticleDescription::kEndSizeSameAsStart);
}

TEST_F(ParticleSystemTest, FileFaultsNameTheFileAndTheJsonPath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The path after the file name leads to the faulty value: "/" is the document itself, and
    // /startColor/2 the third entry, counting from 0. Misspelt keys are refused, not skipped, and
    // names are case-sensitive, so "Free" fails.
    const Case cases[] = {
        {R"([1, 2])", "fx.json: /: expected an object"},
        {R"({"lifeVarience": 1})", "fx.json: /lifeVarience: unknown key"},
        {R"({"version": 2})", "fx.json: /version: only version 1 is known"},
        {R"({"totalParticles": 0})", "fx.json: /totalParticles: expected a whole number from 1 to 10000"},
        {R"({"totalParticles": 2.5})", "fx.json: /totalParticles: expected a whole number from 1 to 10000"},
        {R"({"duration": -2})", "fx.json: /duration: expected seconds (0 or more), or -1 for forever"},
        {R"({"life": 0})", "fx.json: /life: expected a number above 0"},
        {R"({"speed": "fast"})", "fx.json: /speed: expected a number"},
        {R"({"angleVariance": -1})", "fx.json: /angleVariance: expected a number of 0 or more"},
        {R"({"startColor": [255, 0, 300, 255]})", "fx.json: /startColor/2: expected a number from 0 to 255"},
        {R"({"endColor": [255, 0, 0]})", "fx.json: /endColor: expected [r, g, b, a]"},
        {R"({"gravity": [0]})", "fx.json: /gravity: expected [x, y]"},
        {R"({"blend": "screen"})", "fx.json: /blend: expected \"normal\" or \"additive\""},
        {R"({"positionType": "Free"})",
         "fx.json: /positionType: expected \"free\", \"relative\" or \"grouped\""},
        {R"({"seed": -1})", "fx.json: /seed: expected a whole number from 0 to 4294967295"},
        {"{\n\"life\": 1,\n}", "fx.json: not valid JSON at line 3: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ParticleDescription d;
        // A marker value: it must survive a failed parse, so a caller keeps its old description
        // intact.
        d.life = 42;
        std::string error;
        EXPECT_FALSE(ParticleSystem::parseDescription(c.json, "fx.json", &d, &error));
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << error;
        EXPECT_FLOAT_EQ(d.life, 42) << "left untouched";
    }
}

TEST_F(ParticleSystemTest, CreateWithFileLoadsOrSaysWhatIsWrong) {
    enginetest::TempDir dir;
    const std::string good = dir.file("smoke.json");
    enginetest::writeFile(good, R"({"totalParticles": 5, "emissionRate": 60, "positionType": "grouped",
                                    "texture": "no/such/picture.png"})");
    const std::string bad = dir.file("broken.json");
    enginetest::writeFile(bad, R"({"startColor": [1, 2, 3, 4, 5]})");

    std::vector<std::string> logged;
    auto previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { logged.push_back(line); });
    // A missing picture is only reported and the system still made; a bad description or a missing
    // file gives null.
    ParticleSystem* ps = ParticleSystem::createWithFile(good);
    ParticleSystem* broken = ParticleSystem::createWithFile(bad);
    ParticleSystem* missing = ParticleSystem::createWithFile(dir.file("nothing.json"));
    // Restored before the assertions, since a failed ASSERT leaves the function at once and would
    // keep a sink that writes to a dead vector.
    engine::setLogSink(previous);

    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getPositionType(), PositionType::Grouped);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), ParticleSystem::kDefaultDotSize)
        << "missing picture: soft dots";
    scene->addChild(ps);
    step(10);
    EXPECT_EQ(ps->getParticleCount(), 5);

    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(missing, nullptr);
    // One line per file, in the order of the three calls above; the good file's line is about its
    // picture.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0],
              good + ": /texture: picture 'no/such/picture.png' not found, drawing soft dots instead");
    EXPECT_EQ(logged[1], bad + ": /startColor: expected [r, g, b, a]");
    EXPECT_EQ(logged[2], dir.file("nothing.json") + ": particle file not found");
}

}  // namespace
