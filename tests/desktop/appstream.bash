# The AppStream validator's arguments for the desktop scripts that source this
# file. The game has no web site of its own, so its metainfo names no
# homepage rather than a domain that is not ours. AppStream 1.0 warns of
# exactly that, as url-homepage-missing (0.16 neither warns nor knows the
# name): that one warning is let through by name, every other one still fails.
# appstream_lenient says whether it was (yes or no).
appstream_args=(--no-net)
appstream_lenient=no
appstream_probe="$(appstreamcli validate --no-net --override=url-homepage-missing=info /dev/null 2>&1 || true)"
if ! grep -q "not recognized" <<<"$appstream_probe"; then
  appstream_args+=(--override=url-homepage-missing=info)
  appstream_lenient=yes
fi
