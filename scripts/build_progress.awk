# The build's progress for a person waiting on it: ninja's "[n/N] Building ..."
# lines become one line rewritten in place in a terminal (tty=1), or a line
# every tenth of the way otherwise (a log, CI), so a long build is never taken
# for a hang; every other line (errors, warnings) passes through whole.
#   cmake --build DIR | awk -v tty=1 -v label="play" -f scripts/build_progress.awk
/^\[[0-9]+\/[0-9]+\] / {
  split(substr($1, 2, length($1) - 2), nm, "/")
  if (tty) printf "\r\033[K%s: %s", label, substr($0, 1, 90) > "/dev/stderr"
  else {
    step = int(nm[1] * 10 / nm[2])
    if (step > last || nm[1] == nm[2]) { printf "%s: built %d of %d\n", label, nm[1], nm[2] > "/dev/stderr"; last = step }
  }
  shown = 1; next
}
/^ninja: no work to do/ || /Re-checking globbed/ || /Re-running CMake/ || /^-- / { next }
{ if (shown && tty) printf "\n" > "/dev/stderr"; shown = 0; print > "/dev/stderr" }
END { if (shown && tty) printf "\r\033[K%s: build done\n", label > "/dev/stderr" }
