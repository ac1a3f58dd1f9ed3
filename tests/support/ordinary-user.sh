# Shell helpers that run a command as an ordinary user would: without root,
# in a clean environment with the PATH a login gets (on Debian it has no sbin
# folder). When the tests run as root, as in CI, that is an unprivileged
# account made for them, once. Sourced, not run.
#   ordinary_user_owns PATH...                      hands files to that user
#   as_ordinary_user HOME [NAME=VALUE...] COMMAND...

ordinary_account=quillarex-tester
login_path=$(sed -n 's/^ENV_PATH[[:space:]]\+PATH=//p' /etc/login.defs 2>/dev/null)
login_path=${login_path:-/usr/local/bin:/usr/bin:/bin}

if [ "$(id -u)" -eq 0 ] && ! id -u "$ordinary_account" >/dev/null 2>&1; then
    # A second test making it at the same moment is no failure.
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$ordinary_account" ||
        id -u "$ordinary_account" >/dev/null
fi

ordinary_user_owns() {
    [ "$(id -u)" -ne 0 ] || chown -R "$ordinary_account:" "$@"
}

as_ordinary_user() {
    local home=$1; shift
    local run=()
    [ "$(id -u)" -ne 0 ] || run=(runuser -u "$ordinary_account" --)
    "${run[@]}" env -i HOME="$home" PATH="$login_path" LC_ALL=C "$@"
}
