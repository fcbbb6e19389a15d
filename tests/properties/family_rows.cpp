// The attributes of address families and capabilities.
#include "rows.h"

namespace CorvexProperty::Rows {

std::vector<Row> familyRows() {
  constexpr unsigned peer = neighborKind | groupKind;
  return {
      // Router-level switches that the neighbors' handlers read. A change of
      // an add-path receive switch re-runs only the peers active for its
      // family at that moment; one that is inactive then keeps what it had.
      plain("defaultV4Uni", routerKind, 0.2, tristate(), "0"),
      plain("defaultV4UniOverV6", routerKind, 0.2, tristate(), "0"),
      plain("defaultV6Uni", routerKind, 0.2, tristate(), "0"),
      plain("gracefulRestart", routerKind, 0.2, tristate(), "0"),
      plain("gracefulRestartAfV4", routerKind, 0.15, tristate(), "0"),
      plain("gracefulRestartAfV6", routerKind, 0.15, tristate(), "0"),
      plain("grHelper", routerKind, 0.2, tristate(), "0"),
      beforePeers(plain("apRecv", routerKind, 0.2, tristate(), "0")),
      beforePeers(plain("apRecvIPv4Uni", routerKind, 0.15, tristate(), "0")),
      beforePeers(plain("apRecvIPv6Uni", routerKind, 0.15, tristate(), "0")),
      beforePeers(plain("apRecvIPv4LabeledUni", routerKind, 0.15, tristate(), "0")),
      plain("v6NextHopAfV4Uni", routerKind, 0.2, number(0, 3), "0"),

      // A neighbor's or peer group's own.
      present("afV4Uni", peer, 0.25, tristate(), "0"),
      present("afV6Uni", peer, 0.25, tristate(), "0"),
      present("afV4UniLab", peer, 0.15, tristate(), "0"),
      present("afV6UniLab", peer, 0.15, tristate(), "0"),
      present("v6NextHopAfV4Uni", peer, 0.2, number(0, 3), "0"),
      present("gracefulRestart", peer, 0.2, boolean(), "false"),
      present("gracefulRestartAfV4", peer, 0.15, boolean(), "false"),
      present("gracefulRestartAfV6", peer, 0.15, boolean(), "false"),
      present("grHelper", peer, 0.2, boolean(), "false"),
      present("apRecv", peer, 0.2, boolean(), "false"),
      present("apRecvIPv4Uni", peer, 0.15, boolean(), "false"),
      present("apRecvIPv6Uni", peer, 0.15, boolean(), "false"),
      present("apRecvIPv4LabeledUni", peer, 0.15, boolean(), "false"),
  };
}

}  // namespace CorvexProperty::Rows
