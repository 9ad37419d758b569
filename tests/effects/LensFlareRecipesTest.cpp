// The lens-flare recipes: the seven tabled flares call for call against a
// second transcription of their rows, the properties every lens flare keeps
// (counts, images in order of first use, the brightness glow, the light
// source pairs, depths, no support preset), the spread totals of the family,
// the shared structures, and what the layer adds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "effects/RecipeBook.h"
#include "effects/TZEffectCatalogue.h"
#include "effects/TZEffectDefinitions.h"
#include "effects/TZEffectLayer.h"
#include "tests/effects/RecordingElementFactory.h"
#include "tests/support/ScriptedRandom.h"

namespace {

using testsupport::ScriptedRandom;

// Arc4random values for the spread walks: varied percents, one per spread
// element. Recipes draw nothing else through a recording factory.
std::vector<std::uint32_t> walkDraws(std::size_t n) {
    // The product is taken in size_t and the cast keeps its low 32 bits, so the sequence is fixed
    // from run to run. Expected logs reduce a draw modulo 101: k = 0 gives 12345 and percent 23, k
    // = 1 gives 2654448106 and percent 42, k = 2 wraps to 1013916571 and percent 94.
    std::vector<std::uint32_t> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(static_cast<std::uint32_t>(k * 2654435761u + 12345u));
    return v;
}

// Definitions writing into a fresh recording factory, with scripted draws.
struct Recorded {
    // The 400 default draws cover the largest member, which places 164 elements. The vector is
    // moved into arc4 first and queued from there, because the tests read arc4 again later to
    // replay the same draws.
    explicit Recorded(std::vector<std::uint32_t> draws = walkDraws(400)) : arc4(std::move(draws)) {
        rnd.queueArc4random(arc4);
        definitions.setElementFactory(factory);
    }
    // A refused id is a non-fatal failure, so the checks after run() still execute and report what
    // the factory holds.
    void run(int id) { EXPECT_TRUE(definitions.createEffect(id, factory)); }
    // Queued draws minus those still waiting. It relies on arc4 keeping its full length while rnd
    // hands the values out.
    std::size_t drawsTaken() const { return arc4.size() - rnd.pendingArc4random(); }

    // The order of these members matters: rnd must exist before use installs it, and members are
    // destroyed in reverse, so use goes away while rnd is still alive. The constructor body runs
    // after all of them are built.
    std::vector<std::uint32_t> arc4;
    ScriptedRandom rnd;
    foundation::RandomSource::Scoped use{rnd};
    std::shared_ptr<RecordingElementFactory> factory = std::make_shared<RecordingElementFactory>();
    TZEffectDefinitions definitions;
};

// Takes a table number through float and the factory's own formatter. Both logs then round and
// spell a value alike, so "1.0" in a row and 1 in a recipe come out as the same text.
std::string num(const std::string& token) { return RecordingElementFactory::num(std::strtof(token.c_str(), nullptr)); }

// Empty parts are dropped, so doubled blanks in a row do not shift the columns that expectedLog
// reads by position.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// ---------------------------------------------------------------- the tabled flares
//
// A row as the table gives it: "Kind image depth brightness scale cells...".
// Kinds are the element classes, or for spread rows "polygon-spread",
// "dash-spread", "white-dash-spread". Cells: y= offset Y, tint=r,g,b,a,
// aspect=, random=false, split= RGB split; count=, spread=; the setters sent
// after creation, in order: color=r,g,b, rotation=, scale=, brightness=,
// vertical.
//
// The expected call log follows from the rows alone: the factory is the one
// whose arguments after the scale are the filled cells, and spread rows walk
// their depths with the scripted percent draws.
std::vector<std::string> expectedLog(int id, const std::vector<std::string>& rows,
                                     const std::vector<std::uint32_t>& draws) {
    // made numbers the elements across the whole flare, and drawn runs on across all its spreads.
    // Neither restarts at a row, so one element or draw too many changes the expected lines after
    // it.
    std::vector<std::string> log{"setEffectID " + std::to_string(id)};
    int made = 0;
    std::size_t drawn = 0;
    for (const std::string& row : rows) {
        // The first five tokens are positional: kind, image, depth, brightness, scale. A row that
        // is too short throws from at() instead of yielding a wrong line.
        const std::vector<std::string> t = split(row, ' ');
        const std::string& kind = t.at(0);
        const std::string image = "\"" + t.at(1) + "\"";
        std::map<std::string, std::string> cell;
        std::vector<std::pair<std::string, std::string>> setters;
        // Everything after the scale is sorted into two groups. Cells go into a map, since the
        // factory's selector fixes their order; setters stay in a vector, since the log records
        // them in the order they are sent.
        for (std::size_t i = 5; i < t.size(); ++i) {
            const auto eq = t[i].find('=');
            const std::string key = t[i].substr(0, eq);
            // A bare word such as "vertical" has no '='. Its key is then the whole token, because
            // substr(0, npos) takes everything, and its value is empty.
            const std::string value = eq == std::string::npos ? "" : t[i].substr(eq + 1);
            // "scale" and "brightness" here are setters sent after creation, apart from the
            // positional columns. The digitalDashDots.png rows of 6023 create with scale 1.0 and
            // brightness 1.0, then set 0.9 and 0.4.
            if (key == "color" || key == "rotation" || key == "scale" || key == "brightness" || key == "vertical")
                setters.emplace_back(key, value);
            else
                cell[key] = value;
        }
        const std::string b = num(t.at(3)), s = num(t.at(4));

        // A spread row stands for count elements of one image. They share brightness and scale,
        // and only the depth walks from one to the next.
        if (kind.ends_with("-spread")) {
            const int count = std::stoi(cell.at("count"));
            // The nominal distance between neighbours. For the spread in 6001, 2.5 over 8 elements
            // gives 0.3125, starting from depth 0.4.
            const float step = std::strtof(cell.at("spread").c_str(), nullptr) / static_cast<float>(count);
            float depth = std::strtof(t.at(2).c_str(), nullptr);
            // The depth is logged before it is stepped, so the first element stands exactly at the
            // row's depth whatever the draws are.
            for (int k = 0; k < count; ++k) {
                const std::string d = RecordingElementFactory::num(depth);
                if (kind == "polygon-spread") {
                    // Polygon spreads log a fixed offset of 0 and randomize true, so their rows
                    // carry no y cell.
                    log.push_back("create PolygonElement createWithFile:depth:brightness:scale:offsetY:randomize: " +
                                  image + " " + d + " " + b + " " + s + " 0 true");
                } else {
                    // Dash spreads must have a y cell; at() throws if a row leaves it out.
                    log.push_back("create Dash createWithFile:depth:brightness:scale:offsetY: " + image + " " + d +
                                  " " + b + " " + s + " " + num(cell.at("y")));
                    // The white variant differs only in this colour call, which falls between the
                    // creation and the add of each element.
                    if (kind == "white-dash-spread")
                        log.push_back("setInitialColor #" + std::to_string(made) + " 255 255 255");
                }
                log.push_back("add #" + std::to_string(made++));
                // Stepping also after the last element makes a spread of n take n draws, not n -
                // 1, and the next spread starts that much further along the queue. The step comes
                // from the definitions' own helper, so what the rows pin down is the start, the
                // step size and the order of draws.
                depth = TZEffectDefinitions::spreadWalkStep(depth, step, static_cast<int>(draws.at(drawn++) % 101u));
            }
            continue;
        }

        // The selector and its arguments grow side by side in the fixed order offsetY, tint,
        // random, aspect, split, whatever order the row uses. An epochDash.png row of 6020 with y,
        // tint, aspect and split becomes
        // createWithFile:depth:brightness:scale:offsetY:tint:aspectRatio:RGBSplit: with four tint
        // numbers between the offset and the aspect.
        std::string selector = "createWithFile:depth:brightness:scale:";
        std::string args = num(t.at(2)) + " " + b + " " + s;
        auto arg = [&args](const std::string& value) {
            args += ' ';
            args += value;
        };
        // A present cell counts even when its value is 0. "y=0" selects the factory with an
        // offset, while a row without y selects the shorter one, and the log tells the two apart.
        if (cell.count("y")) {
            selector += "offsetY:";
            arg(num(cell["y"]));
        }
        if (cell.count("tint")) {
            selector += "tint:";
            for (const std::string& c : split(cell["tint"], ',')) arg(num(c));
        }
        if (cell.count("random")) {
            // Dash spells this argument differently from the other kinds. The value is copied as
            // the text "false", not passed through num().
            selector += kind == "Dash" ? "random:" : "randomize:";
            arg(cell["random"]);
        }
        if (cell.count("aspect")) {
            selector += "aspectRatio:";
            arg(num(cell["aspect"]));
        }
        if (cell.count("split")) {
            selector += "RGBSplit:";
            arg(num(cell["split"]));
        }
        log.push_back("create " + kind + " " + selector + " " + image + " " + args);
        // Taken before made is incremented, so the setters and the add below name the element just
        // created.
        const std::string self = " #" + std::to_string(made);
        for (const auto& [key, value] : setters) {
            if (key == "color") {
                // Colour parts are copied as written, without num(), so a row has to spell them as
                // the factory logs them: plain integers such as 255,10,240.
                std::string line = "setInitialColor" + self;
                for (const std::string& c : split(value, ',')) line += " " + c;
                log.push_back(line);
            } else if (key == "rotation") {
                log.push_back("setInitialRotation" + self + " " + num(value));
            } else if (key == "scale") {
                log.push_back("setInitialScale" + self + " " + num(value));
            } else if (key == "brightness") {
                log.push_back("setInitialBrightness" + self + " " + num(value));
            } else {
                // The last branch can only be "vertical", since the parsing above lets no other
                // key into setters. Its logged argument is the flag 1.
                log.push_back("setVertical" + self + " 1");
            }
        }
        // The add comes after the setters: an element is fully configured before it joins the
        // effect.
        log.push_back("add #" + std::to_string(made++));
    }
    // The closing call comes once, after the last add, whatever the number of rows.
    log.push_back("initElements");
    return log;
}

// One parameter of the suite: an effect id and its rows in the order in which the elements are
// made.
struct TabledFlare {
    int id;
    std::vector<std::string> rows;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so a
// failure names the id instead of dumping the structure.
void PrintTo(const TabledFlare& flare, std::ostream* os) { *os << flare.id; }

const std::vector<TabledFlare>& tabledFlares() {
    // Built on the first call and shared afterwards. A recipe change in one of these flares has to
    // be repeated here by hand, and in members() too when it alters the rows, the element count or
    // the images. For 6001, 20 single rows and a spread of 8 make the 28 elements listed there.
    static const std::vector<TabledFlare> flares{
        {6001,
         {
             "WhiteElement coolWideGlow.png 1.0 1.0 0.6",
             "SourceElement coolWideGlow.png 1.0 1.0 0.6",
             "BrightnessElement glowPurple.png 1.0 0.0 7.0",
             "SourceElement rainbowGlint.png 1.0 0.13 0.35 y=0 aspect=2 color=255,10,240",
             "EdgeFlare softBlueGhostGlare.png 1.0 0.8 1.8",
             "Element spriteCluster.png -0.7 0.9 0.065",
             "Element blueBlob.png 0.6 1.0 0.05 y=0",
             "Dash streak.png -1.0 1.0 0.6 y=4 aspect=6",
             "Dash streak.png -1.0 1.0 0.6 y=-4 aspect=6",
             "Dash dash.png 1.6 0.5 0.2 y=-4 aspect=0.8",
             "Dash dash.png 0.3 0.5 0.2 y=-4 aspect=0.8",
             "Dash dash.png -1.65 0.5 0.1 y=-4 aspect=0.8",
             "Dash dash.png 1.6 0.5 0.2 y=4 aspect=0.8",
             "Dash dash.png 0.3 0.5 0.2 y=4 aspect=0.8",
             "Dash dash.png -1.6 0.5 0.1 y=4 aspect=0.8",
             "Dash doubleDash.png -0.9 1.0 0.3691 y=0 aspect=1.2",
             "dash-spread Iris10blur.png 0.4 0.4 0.08 y=-12 count=8 spread=2.5",
             "Dash octagonIrisBlur.png 0.1 0.32 0.8 y=-15 aspect=0.55 color=211,10,240",
             "Dash octagonIrisBlur.png -0.5 0.32 0.24 y=-50 aspect=5.5 color=211,10,240",
             "Dash octagonIrisBlur.png -0.3 0.22 0.5 y=-35 aspect=0.9 color=211,10,240",
             "Dash octagonIrisBlur.png -1.2 0.3 0.67 y=-12 aspect=0.55 color=211,10,240",
         }},
        {6003,
         {
             "WhiteElement energyCenter.png 1.0 0.7 1.8",
             "SourceElement energyCenter.png 1.0 0.7 1.8",
             "SourceElement energyGlow.png 1.0 0.4 3.0",
             "BrightnessElement glowPurple.png 1.0 0.0 7.0",
             "white-dash-spread energyDashBig1.png 0.6 0.3 0.6 y=0 count=12 spread=3",
             "white-dash-spread energyDashBig1.png 0.35 0.3 0.5 y=-12 count=10 spread=3",
             "white-dash-spread energyDashCyan1.png 0.8 0.3 0.5 y=-2 count=7 spread=4",
             "white-dash-spread energyDashCyan2.png 1.5 0.3 0.5 y=-2 count=10 spread=4",
             "white-dash-spread energyDashCyan2.png 2.0 0.5 0.4 y=-1 count=15 spread=4",
             "white-dash-spread energyDashCyan2.png 2.0 0.3 0.5 y=-9 count=12 spread=4",
             "white-dash-spread energyDashCyan3.png 0.5 0.3 0.5 y=0 count=8 spread=3",
             "white-dash-spread energyDashBlue1.png 0.7 0.3 0.5 y=0 count=8 spread=3",
             "white-dash-spread energyDashBlue2.png 0.9 0.3 0.5 y=0 count=8 spread=3",
             "Dash energyOctagon2.png -1.0 0.27 0.75 y=70 random=false",
             "Dash energyOctagon1.png -0.75 0.3 0.7 y=40 random=false",
             "Dash energyOctagon2.png -0.6 0.18 1.2 y=-25 random=false",
             "Dash energyOctagon2.png -0.2 0.14 0.7 y=-10 random=false",
         }},
        {6004,
         {
             "WhiteElement blueLaserSpikes.png 1.0 1.0 0.5",
             "SourceElement blueLaserSpikes.png 1.0 1.0 0.5",
             "BrightnessElement blueLaserGlow.png 1.0 0.0 4.0",
             "ChromaRing laserRing.png 0.9 0.3 0.1",
             "SourceElement blueLaserStreak.png 1.0 0.6 1.4",
             "white-dash-spread blueLaserDash.png 0.6 0.7 0.7 y=0 count=6 spread=2",
             "dash-spread blueLaserTick.png 0.9 0.5 0.28 y=-15 count=28 spread=2.5",
             "polygon-spread blueLaserBlur.png 0.7 0.7 0.1 count=22 spread=2.2",
             "polygon-spread blueLaserDiscRing.png 0.4 0.5 0.05 count=30 spread=2.2",
             "polygon-spread blueLaserTriangle.png 0.6 0.8 0.25 count=20 spread=2.2",
             "polygon-spread blueLaserDiscRing.png 0.4 0.6 0.15 count=20 spread=2.2",
             "polygon-spread blueLaserBlur.png -0.5 1.0 0.1 count=20 spread=0.3",
             "Element blueLaserBigDash.png -0.9 0.3 0.5",
             "polygon-spread whiteLaserDisc.png -0.8 0.3 0.4 count=5 spread=0.5",
             "polygon-spread blueLaserDiscRing.png -0.95 0.7 0.8 count=6 spread=0.5",
             "EdgeFlare blueLaserGlow.png 1.0 0.1 6.0",
         }},
        {6019,
         {
             "EdgeFlare glowPurple.png 1.0 0.12 5.0",
             "SourceElement alienStreaks.png 1.0 1.0 0.66 y=0 aspect=0.5",
             "SourceElement alienStreak.png 1.0 1.0 0.8 y=-160 aspect=0.5",
             "Element alienGlow.png 1.0 1.0 0.97",
             "BrightnessElement superGlowBlue.png 1.0 0.0 3.4",
         }},
        {6020,
         {
             "WhiteElement chromiumCenter.png 1.0 1.0 0.25",
             "SourceElement chromiumCenter.png 1.0 1.0 0.25",
             "Element whiteGlowDot.png 1.0 0.5 0.8 y=0 tint=0.635,0.7,0.98,1.0 aspect=4",
             "BrightnessElement GlowBallSoft.png 1.0 0.0 2.8",
             "Element epochMegaDash.png 1.0 0.2 0.35 y=0 aspect=2.5",
             "Element epochStreaks.png 1.0 0.5 0.15 y=0 aspect=9",
             "EdgeFlare glowPurple.png 1.0 0.6 4.0",
             "Dash epochDash.png 0.8 0.2 0.03 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png 0.3 0.2 0.03 y=5 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png 0.5 0.27 0.04 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png 0.15 0.27 0.042 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png -0.3 0.2 0.03 y=5 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png -0.35 0.25 0.043 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png -0.9 0.25 0.037 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png -0.95 0.29 0.04 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash epochDash.png -1.3 0.29 0.15 y=-7 tint=1,1,1,1 aspect=1 split=-2",
             "Dash whiteSquare1.png 1.45 0.07 0.1 y=4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png 1.45 0.07 0.1 y=-4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png -0.4 0.07 0.1 y=4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png -0.4 0.07 0.1 y=-4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png -0.68 0.07 0.1 y=4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png -0.68 0.07 0.1 y=-4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png -1.6 0.05 0.1 y=4 tint=1,1,1,1 aspect=3 split=-4",
             "Dash whiteSquare1.png -1.6 0.05 0.1 y=-4 tint=1,1,1,1 aspect=3 split=-4",
         }},
        {6023,
         {
             "EdgeFlare blueGhostGlare.png 1.0 0.9 1.7",
             "EdgeFlare GlowBallRed2.png -1.0 0.2 1.0",
             "CenterFlare haloChroma.png 1.0 0.2 0.6",
             "CenterFlare anaBlueSpike.png 1.0 0.2 0.8 rotation=90 vertical",
             "WhiteElement FFGlowSoft.png 1.0 1.0 0.57",
             "SourceElement FFGlowSoft.png 1.0 1.0 0.57",
             "BrightnessElement GlowBallSoft.png 1.0 0.0 3.0",
             "SourceElement glowPurple.png 1.0 1.0 4.0",
             "SourceElement streakBlue.png 1.0 1.0 0.25 y=4 aspect=8",
             "SourceElement streakBlue.png 1.0 1.0 0.25 y=-4 aspect=8",
             "Element halo.png 1.0 0.2 0.5",
             "Caustic SpecPurple.png 0.7 0.4 0.2",
             "polygon-spread Iris10blur.png 0.3 0.2 0.4 count=8 spread=1.3",
             "Element Polygon6Red.png 0.7 0.05 0.3",
             "Element Polygon6Red.png 1.25 0.05 0.25",
             "Element Polygon6Blue2.png -1.2 0.05 0.33",
             "Dash Polygon6Blue.png -0.6 0.1 0.43 y=-60",
             "Element Polygon6Blue.png -0.4 0.1 0.7",
             "Dash Polygon6Blue.png -0.6 0.15 0.9 y=-200",
             "PolygonElement verticalDashCluster.png -0.95 0.1 0.5",
             "PolygonElement verticalDashCluster.png -1.0 0.2 0.5",
             "Dash digitalDashDots.png 0.8 1.0 1.0 y=4 scale=0.9 brightness=0.4 color=255,255,255",
             "Dash digitalDashDots.png 0.8 1.0 1.0 y=-4 scale=0.9 brightness=0.4 color=255,255,255",
             "RotateElement rotateSprites1.png 0.5 0.1 0.3",
             "RotateElement rotateSprites2.png 0.1 0.1 0.3",
             "RotateElement rotateSprites3.png -0.5 0.1 0.3",
         }},
        {6024,
         {
             "WhiteElement fringeGlint2.png 1.0 0.6 0.2",
             "SourceElement fringeGlint2.png 1.0 0.6 0.2",
             "WhiteElement fringeGlowBlue.png 1.0 1.0 2.8",
             "SourceElement fringeGlowBlue.png 1.0 1.0 2.8",
             "BrightnessElement glowPurple.png 1.0 0.0 7.0",
             "EdgeFlare softBlueGhostGlare.png 1.0 0.9 1.7",
             "EdgeFlare GlowBallRed2.png -1.0 0.1 1.0",
             "CenterFlare glowPurple.png 1.0 0.1 3.0",
             "CenterFlare anaBlueSpike.png 1.0 0.1 1.0 rotation=90 vertical",
             "polygon-spread fringeCausticVertical.png 0.7 0.4 0.6 count=10 spread=1.5",
             "polygon-spread Iris10blur.png 0.6 0.13 0.275 count=10 spread=1.5",
             "SourceElement fringeStreak.png 1.0 1.0 0.7 y=4 aspect=4",
             "SourceElement fringeStreak.png 1.0 1.0 0.7 y=-4 aspect=4",
             "dash-spread fringeDashBig.png 1.6 0.7 0.6 y=-3 count=8 spread=3",
             "dash-spread fringeDashBig.png 1.2 0.7 0.6 y=3 count=8 spread=3",
             "dash-spread fringeDashSmall.png 1.6 0.7 0.55 y=-4 count=8 spread=3",
             "dash-spread fringeDashSmall.png 1.2 0.7 0.55 y=4 count=7 spread=3",
             "dash-spread fringeCausticDash.png 1.6 0.6 0.7 y=-5 count=8 spread=3",
             "dash-spread fringeCausticDash.png 1.2 0.6 0.7 y=5 count=8 spread=3",
             "Dash fringeCausticBlue.png -0.9 0.8 0.6 y=-5",
             "Dash fringeCausticBlue.png -0.9 0.8 0.6 y=4",
             "PolygonElement fringeCausticYellow.png 0.4 0.1 0.33",
             "PolygonElement fringeCausticYellow.png 0.43 0.1 0.33",
         }},
    };
    return flares;
}

// Reports the first differing lines (with a little context) rather than two
// walls of text.
void expectSameLog(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    // One missing call shifts everything behind it, so the report stops after five differences;
    // the first one is usually the cause.
    int reported = 0;
    // Comparing only up to the shorter length keeps both indexes in range. A log that merely stops
    // early passes this loop and is caught by the size check at the end.
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()) && reported < 5; ++i) {
        if (actual[i] == expected[i]) continue;
        ADD_FAILURE() << "call " << i << "\n  made:     " << actual[i] << "\n  expected: " << expected[i];
        ++reported;
    }
    EXPECT_EQ(actual.size(), expected.size());
}

// An empty fixture that only gives the tests their parameter. Each test builds its own Recorded,
// so no log or draw carries over between flares.
class TabledFlareTest : public testing::TestWithParam<TabledFlare> {};

TEST_P(TabledFlareTest, MakesTheTabledRowsCallForCall) {
    const TabledFlare& flare = GetParam();
    Recorded r;
    r.run(flare.id);
    // The expected log is computed from r.arc4, the very values queued for the recipe, so the
    // depths of the spread elements can be compared exactly as text.
    expectSameLog(r.factory->log, expectedLog(flare.id, flare.rows, r.arc4));
    // Only the spread walks draw: one percent per spread element.
    EXPECT_EQ(r.rnd.drawCount(ScriptedRandom::kRandom), 0u);
    // Rows that make exactly one element and draw nothing. In 6004 there are 7 of them among 16
    // rows, so its 164 elements leave 157 made by spreads, and 157 draws are expected.
    const std::size_t singles =
        std::count_if(flare.rows.begin(), flare.rows.end(), [](const std::string& row) {
            return !split(row, ' ')[0].ends_with("-spread");
        });
    EXPECT_EQ(r.drawsTaken(), r.factory->added().size() - singles);
}

INSTANTIATE_TEST_SUITE_P(LensFlares, TabledFlareTest, testing::ValuesIn(tabledFlares()),
                         [](const testing::TestParamInfo<TabledFlare>& info) {
                             // GoogleTest needs parameter names that are unique and made of
                             // letters, digits or underscores. The id provides that and lets a
                             // single flare be picked with a test filter.
                             return "Flare" + std::to_string(info.param.id);
                         });

// ---------------------------------------------------------------- the family

struct Member {
    // What is expected of one flare without spelling out its rows. The rows field counts recipe
    // steps, a spread being one, while elements counts what is placed once spreads are expanded.
    // Equal numbers, as in 6020, mean that no row multiplies.
    int id;
    std::size_t rows;
    std::size_t elements;
    std::vector<std::string> images;  // in order of first use
};
void PrintTo(const Member& member, std::ostream* os) { *os << member.id; }

// The member table of the lens-flare range.
const std::vector<Member>& members() {
    // An image used by several rows is listed once, where it first appears: the 24 rows of 6020
    // need only eight names. Reordering rows can therefore break the image check even when the set
    // of pictures stays the same.
    static const std::vector<Member> list{
        {6001, 21, 28, {"coolWideGlow.png", "glowPurple.png", "rainbowGlint.png", "softBlueGhostGlare.png",
                        "spriteCluster.png", "blueBlob.png", "streak.png", "dash.png", "doubleDash.png",
                        "Iris10blur.png", "octagonIrisBlur.png"}},
        {6003, 17, 98, {"energyCenter.png", "energyGlow.png", "glowPurple.png", "energyDashBig1.png",
                        "energyDashCyan1.png", "energyDashCyan2.png", "energyDashCyan3.png", "energyDashBlue1.png",
                        "energyDashBlue2.png", "energyOctagon2.png", "energyOctagon1.png"}},
        {6004, 16, 164, {"blueLaserSpikes.png", "blueLaserGlow.png", "laserRing.png", "blueLaserStreak.png",
                         "blueLaserDash.png", "blueLaserTick.png", "blueLaserBlur.png", "blueLaserDiscRing.png",
                         "blueLaserTriangle.png", "blueLaserBigDash.png", "whiteLaserDisc.png"}},
        {6019, 5, 5, {"glowPurple.png", "alienStreaks.png", "alienStreak.png", "alienGlow.png", "superGlowBlue.png"}},
        {6020, 24, 24, {"chromiumCenter.png", "whiteGlowDot.png", "GlowBallSoft.png", "epochMegaDash.png",
                        "epochStreaks.png", "glowPurple.png", "epochDash.png", "whiteSquare1.png"}},
        {6023, 26, 33, {"blueGhostGlare.png", "GlowBallRed2.png", "haloChroma.png", "anaBlueSpike.png",
                        "FFGlowSoft.png", "GlowBallSoft.png", "glowPurple.png", "streakBlue.png", "halo.png",
                        "SpecPurple.png", "Iris10blur.png", "Polygon6Red.png", "Polygon6Blue2.png",
                        "Polygon6Blue.png", "verticalDashCluster.png", "digitalDashDots.png", "rotateSprites1.png",
                        "rotateSprites2.png", "rotateSprites3.png"}},
        {6024, 23, 82, {"fringeGlint2.png", "fringeGlowBlue.png", "glowPurple.png", "softBlueGhostGlare.png",
                        "GlowBallRed2.png", "anaBlueSpike.png", "fringeCausticVertical.png", "Iris10blur.png",
                        "fringeStreak.png", "fringeDashBig.png", "fringeDashSmall.png", "fringeCausticDash.png",
                        "fringeCausticBlue.png", "fringeCausticYellow.png"}},
        {6025, 19, 71, {"fringeGlint2.png", "fringeGlowBlue.png", "glowPurple.png", "blueGhostGlare.png",
                        "GlowBallRed2.png", "anaBlueSpike.png", "fringeCausticVertical.png", "Iris10blur.png",
                        "fringeStreak.png", "fringeDashBig.png", "fringeDashSmall.png", "fringeCausticDash.png",
                        "fringeCausticBlue.png", "fringeCausticYellow.png"}},
        {6027, 15, 163, {"greenLaserSpikes.png", "greenLaserGlow.png", "laserRing.png", "greenLaserDash.png",
                         "greenLaserTick.png", "greenLaserBlur.png", "greenLaserDiscRing.png",
                         "greenLaserTriangle.png", "blueLaserBlur.png", "blueLaserBigDash.png", "whiteLaserDisc.png"}},
        {6030, 20, 85, {"spotGlare.png", "GlowBallRed2.png", "pinkGlow.png", "glowPurple.png", "ionGlow.png",
                        "ionCenter3.png", "ionCenterStreak.png", "ionStreak.png", "ionCaustic.png", "digitalDash.png",
                        "ionDash.png", "Iris1Small.png", "Iris9blur.png", "circleWhite.png",
                        "digitalDashBlock_red.png"}},
        {6042, 5, 5, {"glowPurple.png", "alienStreaksGold.png", "alienStreakGold.png", "alienGlowGold.png"}},
        {6043, 17, 84, {"energyCenter.png", "redEnergyCenter.png", "redEnergyGlow.png", "glowPurple.png",
                        "redEnergyDashBig1.png", "redEnergyDashCyan1.png", "redEnergyDashCyan2.png",
                        "redEnergyDashCyan3.png", "energyDashRed1.png", "energyDashRed2.png",
                        "redEnergyOctagon2.png", "redEnergyOctagon1.png"}},
        {6044, 17, 164, {"StarCausticRed.png", "redLaserSpikes.png", "redLaserGlow.png", "laserRing.png",
                         "redLaserStreak.png", "redLaserDash.png", "redLaserTick.png", "redLaserBlur.png",
                         "redLaserDisc.png", "redLaserTriangle.png", "blueLaserBlur.png", "blueLaserBigDash.png",
                         "redLaserDiscRing.png", "blueLaserDiscRing.png"}},
        {6049, 7, 35, {"goldenSunCenter.png", "glowPurple.png", "goldenSunPoint.png", "GlowBallRed2.png",
                       "Iris9Small.png", "Iris9blur.png"}},
        {6053, 8, 22, {"protonSpikes.png", "blueStarGlow.png", "glowPurple.png", "softRedGhostGlare.png",
                       "pinkGlow.png", "primeDisc2.png", "primeDisc1.png", "sunCaustic.png"}},
        {6054, 17, 61, {"GlowBallRed2.png", "barrelGlare.png", "complexWideSpread2.png", "superGlowBlue.png",
                        "tranSpike.png", "protonSpikes.png", "glowPurple.png", "SpecPurple.png", "streakBlue.png",
                        "rectBlue.png", "digitalStreak.png", "digitalDash.png", "Iris10blur.png",
                        "tranPolygonBlur.png", "superPolygonThin.png", "tranPolygon.png", "tranHalfDisc.png"}},
        {6058, 41, 89, {"blueStarGlow.png", "ionCenter3.png", "rainbowSpike.png", "superCenterSpike.png",
                        "glowPurple.png", "purpleGhostGlare.png", "streakBlue.png", "sunChroma.png",
                        "haloChroma.png", "bigPentagonBlue.png", "SpotBlue.png", "Iris10blur.png", "SpecPurple.png",
                        "magentaDash.png", "redDash.png", "edgeRainbowX.png", "redLaserTickDash.png"}},
        {6060, 18, 18, {"warmWideGlow.png", "glowPurple.png", "rainbowGlint.png", "purpleGhostGlare.png",
                        "GlowBallRed2.png", "sunSprites.png", "sunCurve.png", "blueBlob.png", "sunStreak.png",
                        "sunDash1.png", "sunDoubleDash.png", "octagonIrisBlur.png"}},
        {6061, 13, 19, {"GlowBallSun.png", "glowPurple.png", "warmWideGlow.png", "softBlueGhostGlare.png",
                        "GlowBallRed2.png", "DashRed.png", "epochStreaks.png", "pentagonOrange.png"}},
        {6062, 19, 19, {"warmWideGlow.png", "glowPurple.png", "rainbowGlint.png", "blueGhostGlare.png",
                        "epochStreaks.png", "greenBlob.png", "neonArc.png", "epochDash.png", "pentagonOrange.png"}},
        {6063, 21, 21, {"GlowBallSun.png", "glowPurple.png", "warmWideGlow.png", "epochStreaks.png",
                        "blueGhostGlare.png", "greenBlob.png", "blob.png", "purpleHexIris.png", "greenFuzzDot.png",
                        "blazeSpot.png", "sunFanArc.png"}},
        {6064, 20, 29, {"protonGlowBlue.png", "GlowBallSoft.png", "protonSpikes.png", "pinkFlareGlow.png",
                        "blueGhostGlare.png", "glowPurple.png", "purpleStreak.png", "stretchSprite.png",
                        "stretchLines.png", "whiteSquare1.png", "redEnergyDashCyan3.png"}},
        {6065, 4, 4, {"pulseStreak.png", "whiteGlowDot.png", "protonSpikes.png"}},
        {6066, 22, 22, {"chromiumCenter.png", "fringeGlowBlue.png", "glowPurple.png", "blueGhostGlare.png",
                        "epochStreaks.png", "energyDashCyan3blur.png", "greenBlob.png", "neonArc.png",
                        "epochDash.png", "pentagonBlue.png"}},
        {6067, 29, 57, {"megaGlowPurple.png", "thinRaysCenter.png", "GlowBallSoft.png", "sparkleSpectrum.png",
                        "concaveHoops.png", "GlowBallRed2.png", "glowPurple.png", "edgeBlue.png", "Iris10blur.png",
                        "irisMagenta.png", "Polygon6b2.png", "ChromaRingX.png", "purpleStreak.png",
                        "stretchSprite.png", "stretchLines.png", "redEnergyDashCyan3.png"}},
        {6068, 46, 96, {"chromiumCenter.png", "whiteGlowDot.png", "glowPurple.png", "epochMegaDash.png",
                        "epochStreaks.png", "epochDash.png", "whiteSquare1.png", "concaveHoops.png",
                        "Polygon6b2.png", "stretchSprite.png", "stretchLines.png", "redEnergyDashCyan3.png",
                        "Iris10blur.png", "irisMagenta.png"}},
    };
    return list;
}

// The span only refers to the steps held by the program's recipe and owns nothing. An unknown id
// gives an empty span, so callers that index into it should first check that it has steps.
std::span<const RecipeStep> stepsOf(int id) {
    const Recipe* recipe = RecipeBook::program().find(id);
    if (recipe == nullptr) return {};
    return recipe->steps;
}

bool isSingle(const RecipeStep& s) { return s.type == StepType::Element; }
// A spread step has a kind as well. Asking for a single element first keeps a spread of dashes
// from counting as a Dash row.
bool is(const RecipeStep& s, ElementClass kind) { return isSingle(s) && s.kind == kind; }

TEST(LensFlareFamily, TheRangeHoldsExactlyTheTwentySixMembers) {
    // Both sides are sets, so the comparison fails for a flare missing from members() as well as
    // for one listed here but absent from the program.
    std::set<int> flares;
    for (int id : RecipeBook::program().effectIDs())
        if (id >= 6000 && id < 7000) flares.insert(id);
    std::set<int> listed;
    for (const Member& m : members()) listed.insert(m.id);
    EXPECT_EQ(flares, listed);
    // An id listed twice in members() collapses in the set and would leave 25 here. The size of
    // lensFlareRecipes() is checked separately, because the id sets cannot show a repeated recipe.
    EXPECT_EQ(listed.size(), 26u);
    EXPECT_EQ(lensFlareRecipes().size(), 26u);
}

class LensFlareMemberTest : public testing::TestWithParam<Member> {};

TEST_P(LensFlareMemberTest, RowsElementsAndImagesInOrderOfFirstUse) {
    const Member& m = GetParam();
    const auto steps = stepsOf(m.id);
    // Fatal, so a recipe that cannot be found is reported once instead of through a string of
    // count mismatches.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.size(), m.rows);

    std::vector<std::string> firstUse;
    // A linear search over strings keeps the order of first use, which a set would lose, and
    // compares the text of the names, not their pointers. Steps without an image are passed over.
    for (const RecipeStep& s : steps)
        if (s.image != nullptr && std::find(firstUse.begin(), firstUse.end(), s.image) == firstUse.end())
            firstUse.push_back(s.image);
    EXPECT_EQ(firstUse, m.images);

    Recorded r;
    r.run(m.id);
    // Checking made next to added shows that the recipe creates no element that it then fails to
    // add.
    EXPECT_EQ(r.factory->added().size(), m.elements);
    EXPECT_EQ(r.factory->made.size(), m.elements);
    // No support preset: the layer alone adds maskSupport afterwards.
    EXPECT_TRUE(r.factory->presets.empty());
    // Nothing may be recorded after initElements, so no element is added or changed once
    // initialisation has been asked for.
    EXPECT_EQ(r.factory->log.back(), "initElements");
}

TEST_P(LensFlareMemberTest, KeepsTheConventionsOfTheLensFlares) {
    const Member& m = GetParam();
    const auto steps = stepsOf(m.id);
    // Counts the brightness glows over the whole recipe; the switch below only sees one row at a
    // time.
    std::size_t brightness = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const RecipeStep& s = steps[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + " " + (s.image ? s.image : "(preset)"));
        EXPECT_NE(s.type, StepType::Preset);
        // The bounds are inclusive and are checked before spreads are skipped, so they also hold
        // for the depth at which a spread starts. The upper bound is reached by the first polygon
        // array of 6068.
        EXPECT_GE(s.args.depth, -1.8f);
        EXPECT_LE(s.args.depth, 3.0f);
        // For a spread only the starting depth and a count of at least one are checked; the rules
        // below concern single elements.
        if (s.isSpread()) {
            EXPECT_GE(s.elementCount, 1);
            continue;
        }
        // Single elements never randomise through a flag.
        if (s.hasRandomize) {
            // hasRandomize tells whether the row passes the flag at all. A row may pass it, as the
            // energyOctagon rows of 6003 do, but only as false.
            EXPECT_FALSE(s.args.randomize);
        }
        EXPECT_NE(s.kind, ElementClass::RotateElementRandom);
        // The kinds with a fixed depth are checked here, the kinds free to sit along the axis
        // merely break, and anything else reaches the default. A flare that starts using a new
        // kind has to be given a case.
        switch (s.kind) {
        case ElementClass::WhiteElement:
        case ElementClass::SourceElement:
        case ElementClass::CenterFlare: EXPECT_EQ(s.args.depth, 1.0f); break;
        case ElementClass::EdgeFlare: EXPECT_TRUE(s.args.depth == 1.0f || s.args.depth == -1.0f); break;
        // The glow starts at brightness 0, and its scale stays between the 2.8 of 6020 and the 7.0
        // of 6001, both ends included.
        case ElementClass::BrightnessElement:
            ++brightness;
            EXPECT_EQ(s.args.depth, 1.0f);
            EXPECT_EQ(s.args.brightness, 0.0f);
            EXPECT_GE(s.args.scale, 2.8f);
            EXPECT_LE(s.args.scale, 7.0f);
            break;
        case ElementClass::Element:
        case ElementClass::Caustic:
        case ElementClass::ChromaRing:
        case ElementClass::Dash:
        case ElementClass::PolygonElement:
        case ElementClass::RotateElement: break;
        default: ADD_FAILURE() << "a kind no lens flare makes: " << elementClassName(s.kind);
        }
    }
    // Exactly one glow per flare, so a second one fails as surely as a missing one. 6065 is the
    // exception with none.
    EXPECT_EQ(brightness, m.id == 6065 ? 0u : 1u);
}

// White copy and source copy of one image at the source, one right after the
// other with the same brightness and scale.
TEST_P(LensFlareMemberTest, TheLightSourceComesAsWhiteAndSourcePairs) {
    const Member& m = GetParam();
    const auto steps = stepsOf(m.id);
    // Flares without a white copy; the table of 6019 above shows one. The next set holds those
    // with two pairs, such as 6024 with fringeGlint2.png and fringeGlowBlue.png. A flare in
    // neither set must have exactly one pair.
    const std::set<int> none{6019, 6042, 6053, 6054};
    const std::set<int> two{6024, 6025, 6061, 6063, 6066};
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The search starts from the white copies, so source elements standing alone, such as
        // rainbowGlint.png in 6001, are neither counted nor rejected.
        if (!is(steps[i], ElementClass::WhiteElement)) continue;
        SCOPED_TRACE("white copy in row " + std::to_string(i + 1));
        // The source copy follows, except in 6067 where it comes first.
        const std::size_t j = m.id == 6067 ? i - 1 : i + 1;
        // This also covers 6067 with a white copy in the first row: i - 1 on an unsigned zero
        // wraps to a huge value and fails here before it can be used as an index.
        ASSERT_LT(j, steps.size());
        const RecipeStep& white = steps[i];
        const RecipeStep& source = steps[j];
        ASSERT_TRUE(is(source, ElementClass::SourceElement));
        // The one flare whose two copies use different pictures: the white copy keeps the
        // energyCenter.png of 6003 under a red source.
        if (m.id == 6043) {
            EXPECT_STREQ(white.image, "energyCenter.png");
            EXPECT_STREQ(source.image, "redEnergyCenter.png");
        } else {
            EXPECT_STREQ(white.image, source.image);
        }
        EXPECT_EQ(white.args.depth, 1.0f);
        EXPECT_EQ(source.args.depth, 1.0f);
        EXPECT_EQ(white.args.scale, source.args.scale);
        // In the pulse star the white copy starts dark beside a lit source, so the equal
        // brightness of the other pairs does not hold. Depth and scale must still agree.
        if (m.id == 6065) {
            EXPECT_EQ(white.args.brightness, 0.0f);
            EXPECT_GT(source.args.brightness, 0.0f);
        } else {
            EXPECT_EQ(white.args.brightness, source.args.brightness);
        }
        ++pairs;
    }
    // Checked after the loop, because a flare that lost its white copies would never enter the
    // body above.
    EXPECT_EQ(pairs, none.count(m.id) ? 0u : two.count(m.id) ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(LensFlares, LensFlareMemberTest, testing::ValuesIn(members()),
                         [](const testing::TestParamInfo<Member>& info) {
                             return "Flare" + std::to_string(info.param.id);
                         });

TEST(LensFlareFamily, SpreadCallsAddUpAcrossTheRange) {
    // These are recipe steps, not elements: a spread of 28 adds one. A type that never occurs
    // reads as 0 through operator[] and fails its comparison normally.
    std::map<StepType, int> calls;
    // Remember which flares use the two rare spread types, so that the totals cannot be met by
    // moving a call to another flare.
    std::set<int> rotating, arrays;
    for (const Member& m : members()) {
        for (const RecipeStep& s : stepsOf(m.id)) {
            if (!s.isSpread()) continue;
            ++calls[s.type];
            if (s.type == StepType::RotateSpread) rotating.insert(m.id);
            if (s.type == StepType::PolygonArray) arrays.insert(m.id);
        }
    }
    EXPECT_EQ(calls[StepType::PolygonSpread], 38);
    EXPECT_EQ(calls[StepType::RotateSpread], 1);
    EXPECT_EQ(calls[StepType::DashSpread], 20);
    EXPECT_EQ(calls[StepType::WhiteDashSpread], 27);
    EXPECT_EQ(calls[StepType::PolygonArray], 6);
    // With one rotating call and six arrays in total, these sets place the single call in 6053 and
    // all six arrays in 6068.
    EXPECT_EQ(rotating, std::set<int>{6053});
    EXPECT_EQ(arrays, std::set<int>{6068});
}

// The sequence of kinds and spreads of a recipe.
std::vector<std::string> shape(std::span<const RecipeStep> steps) {
    // Images, numbers and element counts are left out on purpose, so two flares can have equal
    // shapes and still differ in colour, size or spread counts.
    std::vector<std::string> kinds;
    for (const RecipeStep& s : steps)
        kinds.push_back(std::to_string(static_cast<int>(s.type)) + ":" + elementClassName(s.kind));
    return kinds;
}

TEST(LensFlareFamily, SiblingFlaresShareTheirStructure) {
    // Green laser: the blue laser without its streak source (row 5).
    auto blue = shape(stepsOf(6004));
    // Works on a copy, because blue is needed unchanged for the red laser below. Index 4 is row 5,
    // and removing it leaves 15 of 16 rows, the row count listed for 6027.
    auto green = blue;
    green.erase(green.begin() + 4);
    EXPECT_EQ(shape(stepsOf(6027)), green);
    // Confirms that the erased row really is the streak source; equal shapes alone would not say
    // which picture was dropped.
    EXPECT_STREQ(stepsOf(6004)[4].image, "blueLaserStreak.png");
    // Red laser star: a red star caustic edge flare ahead of the blue laser.
    auto red = shape(stepsOf(6044));
    EXPECT_TRUE(is(stepsOf(6044)[0], ElementClass::EdgeFlare));
    EXPECT_STREQ(stepsOf(6044)[0].image, "StarCausticRed.png");
    // Dropping the extra leading row takes 6044 from 17 rows to the 16 of the blue laser, and the
    // rest must match in order.
    red.erase(red.begin());
    EXPECT_EQ(red, blue);

    // The energy pair places 98 and 84 elements from 17 rows each, which the shape allows because
    // spread counts are not part of it.
    EXPECT_EQ(shape(stepsOf(6043)), shape(stepsOf(6003)));
    EXPECT_EQ(shape(stepsOf(6042)), shape(stepsOf(6019)));
}

TEST(LensFlareFamily, ChromiumCascadeBeginsWithTheChromiumFlare) {
    const auto chromium = stepsOf(6020);
    const auto cascade = stepsOf(6068);
    // Both sizes are checked fatally because the loop indexes the first 24 steps of each recipe.
    ASSERT_EQ(chromium.size(), 24u);
    ASSERT_GE(cascade.size(), 24u);
    int dimmer = 0;
    for (std::size_t i = 0; i < 24; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const RecipeStep& a = chromium[i];
        const RecipeStep& b = cascade[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.kind, b.kind);
        // The glow is the one row where the picture must differ. Its other arguments are not
        // compared, so the rest of the loop is skipped.
        if (a.kind == ElementClass::BrightnessElement) {
            EXPECT_STRNE(a.image, b.image);  // another brightness glow
            continue;
        }
        EXPECT_STREQ(a.image, b.image);
        // Puts the chromium brightness into a copy of the cascade's arguments and compares the
        // whole structure, so a difference in any other compared argument still fails.
        FactoryArgs same = b.args;
        same.brightness = a.args.brightness;
        EXPECT_EQ(same, a.args);
        // A row may keep its brightness or lose some, but never gain any, and only Dash rows may
        // lose some. The check after the loop asks for at least one such row, so a plain copy of
        // the chromium flare would fail.
        EXPECT_LE(b.args.brightness, a.args.brightness);
        if (b.args.brightness < a.args.brightness) {
            EXPECT_EQ(a.kind, ElementClass::Dash);
            ++dimmer;
        }
    }
    EXPECT_GT(dimmer, 0);
    // Then a caustic, twelve rotating polygons, ... and six polygon arrays.
    EXPECT_TRUE(is(cascade[24], ElementClass::Caustic));
    // Counted over the whole cascade. The first 24 rows match the chromium flare in kind, and that
    // flare has no RotateElement, so all twelve come after them.
    EXPECT_EQ(std::count_if(cascade.begin(), cascade.end(),
                            [](const RecipeStep& s) { return is(s, ElementClass::RotateElement); }),
              12);
    EXPECT_EQ(std::count_if(cascade.begin(), cascade.end(),
                            [](const RecipeStep& s) { return s.type == StepType::PolygonArray; }),
              6);
    // With the 46 rows listed for 6068, size - 7 is row 40, the last before the six arrays, and
    // size - 6 is row 41, where they begin.
    EXPECT_EQ(cascade[cascade.size() - 7].type, StepType::WhiteDashSpread);
    EXPECT_EQ(cascade[cascade.size() - 6].args.depth, 3.0f);  // the first array starts at the far end
}

// ---------------------------------------------------------------- edge cases

TEST(LensFlareFamily, PulseStarIsFourElementsAtTheSourceWithoutABrightnessGlow) {
    Recorded r;
    r.run(6065);
    const auto added = r.factory->added();
    // Fatal, so the per-element checks below never run over a wrong list.
    ASSERT_EQ(added.size(), 4u);
    for (const auto* e : added) {
        EXPECT_EQ(e->args.depth, 1.0f) << e->image;
        EXPECT_NE(e->kind, ElementClass::BrightnessElement) << e->image;
    }
    // No draw at all confirms that the star has no spread whose depths could vary from one
    // placement to the next.
    EXPECT_EQ(r.drawsTaken(), 0u);
}

TEST(LensFlareFamily, TheLargestFlaresPlaceTheirFullCount) {
    // The first entry names the pair type, and the braced ones after it follow that type. The blue
    // and red lasers tie at 164, and the green one has one fewer for the streak source it lacks.
    for (auto [id, count] : {std::pair{6004, 164u}, {6044, 164u}, {6027, 163u}}) {
        // A fresh recorder for each flare starts with an empty factory and a full queue, and its
        // random source is gone before the next one is installed.
        Recorded r;
        r.run(id);
        EXPECT_EQ(r.factory->added().size(), count) << id;
    }
}

TEST(LensFlareFamily, TwoPlacementsDifferOnlyInTheSpreadJitter) {
    // One placement at a time: each installs its own random source.
    auto place = [](std::vector<std::uint32_t> draws) {
        // The recorder ends with this call, but the returned shared pointer keeps the factory and
        // its recorded elements alive for the comparison.
        Recorded r(std::move(draws));
        r.run(6004);
        return r.factory;
    };
    // The same 200 values in reverse order. The flare takes 157 of them, so one placement uses the
    // first 157 and the other begins at the far end of the list.
    std::vector<std::uint32_t> other = walkDraws(200);
    std::reverse(other.begin(), other.end());
    // Both factories stay in named variables because the lists below hold pointers to recorded
    // elements.
    const auto first = place(walkDraws(200));
    const auto second = place(other);
    const auto a = first->added();
    const auto b = second->added();
    ASSERT_EQ(a.size(), b.size());

    // Which elements come from spreads, and which are a spread's first.
    std::vector<bool> spread, leading;
    // Expands the steps as the recipe does, into one entry per element: a single row adds one, a
    // spread adds elementCount. The flags then line up with added() by index.
    for (const RecipeStep& s : stepsOf(6004)) {
        const std::int64_t n = s.isSpread() ? s.elementCount : 1;
        for (std::int64_t k = 0; k < n; ++k) {
            spread.push_back(s.isSpread());
            leading.push_back(k == 0);
        }
    }
    // Guards the indexing of both flag vectors below, which are filled together and so have equal
    // length.
    ASSERT_EQ(spread.size(), a.size());
    int moved = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        EXPECT_EQ(a[i]->kind, b[i]->kind);
        EXPECT_EQ(a[i]->image, b[i]->image);
        EXPECT_EQ(a[i]->args.brightness, b[i]->args.brightness);
        EXPECT_EQ(a[i]->args.scale, b[i]->args.scale);
        // Single elements take no draw, and a spread's first element is placed before its first
        // step counts, so neither may change depth when the draws do.
        if (!spread[i] || leading[i]) {
            EXPECT_EQ(a[i]->args.depth, b[i]->args.depth);
        } else if (a[i]->args.depth != b[i]->args.depth) {
            ++moved;
        }
    }
    // Of the 157 spread elements, 9 are the first of their spread, leaving 148 that can move. The
    // bound is lower than that because two different walks may still land on the same depth now
    // and then.
    EXPECT_GT(moved, 100);
}

// Runs each recipe into a recording factory while the layer's createEffect
// asks for it, and notes the layer's record at that moment.
class RecordingCatalogue : public TZEffectCatalogue {
public:
    void createEffect(int effectID, const std::shared_ptr<TZEffectLayer>& layer) override {
        // Read before the recipe runs. A flag already set here would mean that the layer had set
        // it before asking for the recipe, not after.
        maskDuringRecipe = layer->elementProperties()->maskSupport;
        // A new factory on each call, so the counts read by the test belong to the latest effect
        // only.
        factory = std::make_shared<RecordingElementFactory>();
        definitions.createEffect(effectID, factory);
    }
    // A fixed answer to satisfy the interface; the argument plays no part.
    std::string getEffectName(float) const override { return "Flare"; }

    // Starts as true so that the check for false can only pass after createEffect has actually
    // overwritten it.
    bool maskDuringRecipe = true;
    std::shared_ptr<RecordingElementFactory> factory;
    TZEffectDefinitions definitions;
};

TEST(LensFlareFamily, OnlyTheLayerSetsMaskSupportAfterTheRecipe) {
    ScriptedRandom rnd;
    // Only counts and flags are checked here, not depths, so one fallback value does in place of a
    // queued walk.
    rnd.fallbackArc4random(7);
    foundation::RandomSource::Scoped use(rnd);
    // The catalogue is shared by all layers through a static setter, so the earlier one is kept
    // and put back at the end for the tests that follow.
    auto previous = TZEffectLayer::effectCatalogue();
    auto catalogue = std::make_shared<RecordingCatalogue>();
    TZEffectLayer::setEffectCatalogue(catalogue);
    for (const Member& m : members()) {
        SCOPED_TRACE(m.id);
        // Each flare gets a new layer, so a maskSupport set for the previous flare cannot show up
        // in the reading taken during this recipe.
        auto layer = TZEffectLayer::create({320, 480});
        layer->createEffect(m.id);
        // Proves that the layer reached the catalogue, and guards the dereferences of the factory
        // just below.
        ASSERT_TRUE(catalogue->factory);
        EXPECT_EQ(catalogue->factory->added().size(), m.elements);
        EXPECT_TRUE(catalogue->factory->presets.empty());
        EXPECT_FALSE(catalogue->maskDuringRecipe);
        const auto& p = *layer->elementProperties();
        // False during the recipe and true here, with no preset recorded in between, leaves the
        // layer as the one that turned it on.
        EXPECT_TRUE(p.maskSupport);
        EXPECT_FALSE(p.flipSupport || p.blurSupport || p.elementSupport || p.opacitySupport || p.fogSupport ||
                     p.glowSupport || p.skySupport || p.blendSupport || p.dragSupport || p.bokehSupport ||
                     p.overlaySupport || p.skyOverlaySupport || p.tempSupport);
        EXPECT_EQ(p.blendMode, 0);
        // Cleared so that the fatal check in the next round passes only if that layer's own
        // createEffect ran, not because of a factory left over from this flare.
        catalogue->factory.reset();
    }
    TZEffectLayer::setEffectCatalogue(previous);
}

} // namespace
