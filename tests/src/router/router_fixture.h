// The instance of VRF "red" with its own configuration (`own`, AS 65001)
// beside the default VRF's (`config`), and the hardware status. A test sets
// the attributes it needs on either configuration, clears what that sent
// (take()) and runs a handler itself, so that only that handler's daemon
// lines and traces remain. Traces read as the host writes them:
// "FUNCTION: MESSAGE" for one with the common prefix ("FUNCTION:" without
// a message), the text alone for the others.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../instance/instance_inputs_fixture.h"
#include "instance/bgp_config_sm.h"
#include "rib/transcript.h"
#include "vyr/trace.h"

namespace CorvexTest {

using Strings = std::vector<std::string>;

// Red's instance path in the daemon's lines.
inline const std::string kRedPath = "[/7936 str:7937=\"red\" str:7938=\"red\" /7940 /2304]";

class RouterFixture : public InstanceInputsFixture {
 protected:
  using Sm = Corvex::BgpConfigSm;
  using Handler = void (Sm::*)();
  using Config = Routing::Bgp::Config;

  void SetUp() override {
    InstanceInputsFixture::SetUp();
    relay->vrfIs(L3::VrfName("red"))->enabledIs(true);
    own->asNumberIs(65001);
    Vyr::traceSinkIs([this](const Vyr::TraceRecord& r) {
      if (!r.messageAt) {
        traces.push_back(r.text);
      } else {
        traces.push_back(r.function + ":" + (r.message().empty() ? "" : " " + r.message()));
      }
    });
    Vyr::traceLevelIs("Rib::Bgp", 8);
    instance = build("red", own, relay);
    take();
  }

  // Red's instance built anew, with neither VRF having an AS.
  void withoutAs() {
    own->asNumberIs(0);
    config->asNumberIs(0);
    instance = build("red", own, relay);
    take();
  }

  void run(Handler handler) { ((*instance).*handler)(); }

  // The daemon's lines since the last take, and the traces; both cleared.
  Strings take() {
    Strings lines = Rib::transcript().lines();
    Rib::transcript().clear();
    lastTraces = traces;
    traces.clear();
    return lines;
  }

  // "exec NAME PATH VALUES" on red's instance path, then "commit".
  static Strings op(const std::string& name, const std::string& values) {
    return {"exec " + name + " " + kRedPath + " " + values, "commit"};
  }

  Vyr::Ptr<Config> own = Vyr::make<Config>("red");
  Vyr::Ptr<Ip::AllVrfNuvRelayStatusLocal> relay = Vyr::make<Ip::AllVrfNuvRelayStatusLocal>("relay");
  Strings traces;
  Strings lastTraces;  // the traces of the last take()
};

}  // namespace CorvexTest
