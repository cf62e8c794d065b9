// The tunnel file read from a test file system: points and lights, the copy rules at a tunnel's
// end and at the file's end, refusals keeping what was read, and the single read of a run.
#include "scene/tunnels/tunnel_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/refused_file.h"
#include "graphics/renderer_ops.h"
#include "tests/scene/scene_fixture.h"

namespace {

constexpr char kFileName[] = "Terrains\\Tunnels.atd";

class TunnelFileTest : public vt_test::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // This clears the styles and also lets ReadTunnelFileOnce read again, so no test depends on
    // those that ran before it.
    ResetTunnelStyles();
    ResetRefusedFiles();
    // Opacities in the file are fractions and are stored times this scale, so 0.5 is expected as
    // 127.5.
    RendererOps.colourScale = 255;
  }
  void TearDown() override {
    ResetTunnelStyles();
    SceneFixture::TearDown();
  }
  // Each call replaces the file and mounts again, so a test can read several texts in turn. Styles
  // from an earlier text stay until they are reset.
  int Read(const std::string& text) {
    WriteData(kFileName, text);
    Mount();
    return ReadTunnelFile();
  }
  static void ExpectPoint(int tunnel, int k, TunnelPoint want) {
    const TunnelPoint& p = TunnelStyle[tunnel].points[k];
    SCOPED_TRACE("tunnel " + std::to_string(tunnel) + " point " + std::to_string(k));
    EXPECT_FLOAT_EQ(p.offset, want.offset);
    EXPECT_FLOAT_EQ(p.height, want.height);
    EXPECT_FLOAT_EQ(p.v, want.v);
    EXPECT_FLOAT_EQ(p.brightness, want.brightness);
    EXPECT_FLOAT_EQ(p.opacity, want.opacity);
  }
};

TEST_F(TunnelFileTest, PointsLightsAndTheLineRules) {
  ASSERT_EQ(Read("// a comment before everything\r\n"
                 "  tunnels\t\r\n"
                 "{\n"
                 "Tunnel3\n"
                 "\t{\n"
                 "   // points out of order, blanks and carriage returns around them\n"
                 "  Point 2,0.5,4,0.25,0.75,1\r\n"
                 "point 0,0.1,0,1,1,0.5\n"
                 "Light1 0,1,0.2,0.4,0.6\n"
                 "LIGHT2=5,6,1,0.5,0\n"
                 "Something else\n"
                 "\n"
                 "}\n"
                 "}\n"),
            1);
  // Point 1 is missing and takes over point 0, not point 2 that the file gives first: gaps are
  // filled at the closing brace, in order of index. The points after 2 copy point 2.
  ExpectPoint(3, 0, {0.1f, 0, 1, 1, 0.5f * 255});
  ExpectPoint(3, 1, {0.1f, 0, 1, 1, 0.5f * 255});
  ExpectPoint(3, 2, {0.5f, 4, 0.25f, 0.75f, 255});
  for (int k = 3; k < kTunnelPointCount; ++k) ExpectPoint(3, k, {0.5f, 4, 0.25f, 0.75f, 255});
  const TunnelStyleRecord& t = TunnelStyle[3];
  EXPECT_EQ(t.light1.defined, 1);
  // A light line has five numbers: two values, then red, green and blue. The keyword's case does
  // not matter, and an equals sign may stand in for the space.
  EXPECT_FLOAT_EQ(t.light1.values[0], 0);
  EXPECT_FLOAT_EQ(t.light1.Rgb()[0], 0.2f);
  EXPECT_FLOAT_EQ(t.light1.Rgb()[2], 0.6f);
  EXPECT_EQ(t.light2.defined, 1);
  EXPECT_FLOAT_EQ(t.light2.values[1], 6);
  EXPECT_FLOAT_EQ(t.light2.Rgb()[1], 0.5f);
}

TEST_F(TunnelFileTest, OnlyPointZeroAndNoPoints) {
  ASSERT_EQ(Read("Tunnels\n{\nTunnel0\n{\n}\nTunnel1\n{\nPoint 0,1,2,0.5,0.8,0.25\n}\n}\n"), 1);
  for (int k = 0; k < kTunnelPointCount; ++k) {
    // A tunnel without points still gets usable ones, with brightness 1 and half opacity. That
    // differs from the all-zero record of a tunnel that was never named.
    ExpectPoint(0, k, {0, 0, 0, 1, 0.5f * 255});
    ExpectPoint(1, k, {1, 2, 0.5f, 0.8f, 0.25f * 255});
  }
  EXPECT_EQ(TunnelStyle[0].light1.defined, 0);
}

TEST_F(TunnelFileTest, UndefinedNumbersCopyTheOneBeforeAndZeroStaysZero) {
  ASSERT_EQ(Read("Tunnels\n{\nTunnel5\n{\nPoint 0,1,1,0,1,1\nLight1 0,0,1,1,1\n}\n"
                 "Tunnel9\n{\nPoint 0,2,2,0,1,1\n}\n}\n"),
            1);
  // Numbers below the first tunnel in the file have nothing before them to copy, so they stay all
  // zero.
  for (int n : {0, 1, 4}) {
    ExpectPoint(n, 0, {0, 0, 0, 0, 0});
    EXPECT_EQ(TunnelStyle[n].light1.defined, 0) << n;
  }
  for (int n : {5, 6, 8}) {
    // Point 5 is checked on copied tunnels to show that the whole record was taken over after its
    // own points had been filled in.
    ExpectPoint(n, 5, {1, 1, 0, 1, 255});
    EXPECT_EQ(TunnelStyle[n].light1.defined, 1) << n;
  }
  for (int n : {9, 10, 63}) ExpectPoint(n, 0, {2, 2, 0, 1, 255});
  // Tunnel 9 defines no light, and its copies have none either: tunnel 5's light does not carry on
  // past it.
  EXPECT_EQ(TunnelStyle[63].light1.defined, 0);
}

TEST_F(TunnelFileTest, RefusalsKeepWhatWasRead) {
  // The text stops before the final brace on purpose. Most cases add a broken tunnel to it, and
  // the last one uses it as it is.
  const std::string good = "Tunnels\n{\nTunnel2\n{\nPoint 0,3,0,0,1,1\n}\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"number out of range", good + "Tunnel64\n{\n}\n}\n"},
      {"no number", good + "Tunnel\n{\n}\n}\n"},
      {"point index 6", good + "Tunnel7\n{\nPoint 6,1,1,1,1,1\n}\n}\n"},
      {"negative point index", good + "Tunnel7\n{\nPoint -1,1,1,1,1,1\n}\n}\n"},
      {"missing brace", good + "Tunnel7\nPoint 0,1,1,1,1,1\n}\n}\n"},
      {"ends inside a tunnel", good + "Tunnel7\n{\nPoint 0,1,1,1,1,1\n"},
      {"ends before the final brace", good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tunnel 2 would otherwise still hold the values of the case before, and a read that stored
    // nothing would go unnoticed.
    ResetTunnelStyles();
    EXPECT_EQ(Read(c.text), 0);
    ExpectPoint(2, 0, {3, 0, 0, 1, 255});
    ExpectPoint(3, 0, {0, 0, 0, 0, 0});  // the copies of the final brace were not made
  }
  // These fail before any tunnel is read: a wrong opening word, no brace after it, and an empty
  // file.
  for (const char* text : {"Tunnel\n{\n}\n", "Tunnels\nTunnel0\n{\n}\n}\n", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Read(text), 0);
  }
}

TEST_F(TunnelFileTest, ReadOnceEvenWhenMissing) {
  Mount();
  ReadTunnelFileOnce();
  ExpectPoint(0, 0, {0, 0, 0, 0, 0});
  WriteData(kFileName, "Tunnels\n{\nTunnel0\n{\n}\n}\n");
  Mount();
  // The file exists by now, but the first attempt counts although it found nothing, so the styles
  // stay zero.
  ReadTunnelFileOnce();
  ExpectPoint(0, 0, {0, 0, 0, 0, 0});
  ResetTunnelStyles();
  ReadTunnelFileOnce();
  // Half opacity is what an empty tunnel gets, so this value shows that the file was really read
  // after the reset.
  ExpectPoint(0, 0, {0, 0, 0, 1, 0.5f * 255});
}

}  // namespace
