# Shared by the tests of the check scripts (sourced): a scratch tree removed at exit, and the verdict
# on what a script said.
here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# expect_said SCRIPT STATUS SAID EXPECTED PASSED: the script must have exited 1 and said exactly
# EXPECTED; PASSED is printed when it did, and the test ends with status 1 when it did not.
expect_said() {
    if [ "$2" -ne 1 ] || [ "$3" != "$4" ]; then
        echo "$1 exited $2 and said:"
        echo "$3"
        echo "expected exit 1 and:"
        echo "$4"
        exit 1
    fi
    echo "$5"
}
