#!/usr/bin/env python3
"""A scenario of N VRFs or N neighbors for corvex-host, the same configuration the benchmarks bring up.

    bench/scenario.py vrfs N [--changes K]
    bench/scenario.py neighbors N [--as-last]

vrfs: the default VRF with AS 65000, then N VRFs that each qualify and get an
instance of their own (a router id, the default VRF's AS); --changes K then
changes the default VRF's AS K times, which rebuilds every instance.
neighbors: ten peer groups with a remote AS and timers, and N neighbors of the
default VRF, each in one of them with a description; --as-last gives the
default VRF its AS after all of them.

No expect blocks: corvex-host prints the transcript as it goes, e.g.
    bench/scenario.py vrfs 20000 > /tmp/v.scn && time build/default/corvex-host /tmp/v.scn > /dev/null
"""

import argparse


def vrfs(n, changes):
    yield "boot"
    yield "set config asNumber=65000 routerId=10.0.0.1"
    yield "wire all"
    for i in range(n):
        v = "vrf%d" % i
        yield "add routingVrfStatusDir/entry[%s] routing=true" % v
        yield "add allVrfStatusLocal/vrf[%s] state=1" % v
        yield "add bgpVrfConfigDir/vrfConfig[%s] routerId=10.1.0.1" % v
        yield "add routingVrfConfigDir/vrfConfig[%s] routing=true" % v
        yield "add routing6VrfConfigDir/vrfConfig[%s] routing=true" % v
        yield "add ribReadyVrfConfigDir/vrfConfig[%s] initialized=true" % v
        yield "add ribReadyVrfStatusDir/entry[%s] grestartInit=true" % v
        yield "add allVrfNuvStatusLocal/vrf[%s] enabled=true" % v
    for k in range(changes):
        yield "set config asNumber=%d" % (65001 + k % 2)


def neighbors(n, as_last):
    yield "boot"
    if not as_last:
        yield "set config asNumber=65000 routerId=10.0.0.1"
    yield "wire all"
    for g in range(10):
        yield (
            "add config/neighborConfig[group:G%d] asNumber=%d asNumberPresent=true"
            " keepaliveTime=20 holdTime=60 timersPresent=true" % (g, 65100 + g)
        )
    for i in range(n):
        a = 0x0B000001 + i
        ip = ".".join(str((a >> s) & 255) for s in (24, 16, 8, 0))
        yield (
            "add config/neighborConfig[%s] peerGroupAttr=config/neighborConfig[group:G%d]"
            " description=n%d descriptionPresent=true" % (ip, i % 10, i)
        )
    if as_last:
        yield "set config asNumber=65000 routerId=10.0.0.1"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["vrfs", "neighbors"])
    parser.add_argument("n", type=int)
    parser.add_argument("--changes", type=int, default=0)
    parser.add_argument("--as-last", action="store_true")
    args = parser.parse_args()
    lines = vrfs(args.n, args.changes) if args.kind == "vrfs" else neighbors(args.n, args.as_last)
    for line in lines:
        print(line)


if __name__ == "__main__":
    main()
