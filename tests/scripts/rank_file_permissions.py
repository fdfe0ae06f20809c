#!/usr/bin/env python3
"""quennit's "ranks.txt": who may read it, and where it can be written.

A rank file that already exists is replaced by one with the same permission
bits (a private file stays private); a new one gets the usual mode of a new
file. In a directory that lets no new file be made, or none be renamed over
ranks.txt, an existing writable ranks.txt is written in place (same file,
same mode), and without one the run ends with the error line after the
matrix. A ranks.txt its user may not write (read-only, or another user's
file without write permission for others) is refused with the error line and
left as it was, even in a directory where it could be replaced. Root may
always make and write files, so as root the runs that depend on permissions
are made as the user nobody.
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

TABLE = b"id x y z\n1 1 2 5\n2 2 1 5\n3 3 4 5\n4 4 3 5\n"
MATRIX = b"r\t1\t2\t3\t\n1\t1\t0.6\t0.5\t\n2\t0.6\t1\t0.5\t\n3\t0.5\t0.5\t1\t\n"
RANKS = b"1\t2\t2.5\t\n2\t1\t2.5\t\n3\t4\t2.5\t\n4\t3\t2.5\t\n"
NOBODY = 65534


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--tests-bin")
    opts = ap.parse_args()
    failures = []

    def check(label, ok, detail=""):
        if not ok:
            failures.append(label)
            print("FAILED:", label, detail)

    with tempfile.TemporaryDirectory() as root:
        os.chmod(root, 0o755)
        # A copy of the program that any user may run.
        quennit = os.path.join(root, "quennit")
        shutil.copy(os.path.join(opts.bin, "quennit"), quennit)
        os.chmod(quennit, 0o755)

        def run(work, as_nobody=False):
            def prepare():
                os.umask(0o022)
                if as_nobody:
                    os.setgid(NOBODY)
                    os.setuid(NOBODY)
            return subprocess.run([quennit, "-r", "4", "-c", "3", "table.txt"], cwd=work,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, preexec_fn=prepare, timeout=60)

        def folder(name, old_mode=None):
            work = os.path.join(root, name)
            os.mkdir(work)
            with open(os.path.join(work, "table.txt"), "wb") as f:
                f.write(TABLE)
            os.chmod(os.path.join(work, "table.txt"), 0o644)
            if old_mode is not None:
                ranks = os.path.join(work, "ranks.txt")
                with open(ranks, "wb") as f:
                    f.write(b"old ranks, longer than the new ones " * 10)
                os.chmod(ranks, old_mode)
            return work

        def result(work):
            ranks = os.path.join(work, "ranks.txt")
            if not os.path.exists(ranks):
                return None, None, None
            with open(ranks, "rb") as f:
                data = f.read()
            info = os.stat(ranks)
            return data, stat.S_IMODE(info.st_mode), info.st_ino

        def leftovers(work):
            return sorted(n for n in os.listdir(work) if n not in ("table.txt", "ranks.txt"))

        # The replacing file keeps the old file's permission bits; a new file
        # gets 0666 less the umask.
        for old_mode, want_mode in ((0o600, 0o600), (0o640, 0o640), (0o751, 0o751),
                                    (None, 0o644)):
            label = f"replace mode {old_mode:o}" if old_mode is not None else "new file"
            work = folder(f"mode-{old_mode}", old_mode)
            proc = run(work)
            data, mode, _ = result(work)
            check(label, proc.returncode == 0 and proc.stdout == MATRIX and proc.stderr == b""
                  and data == RANKS and mode == want_mode and leftovers(work) == [],
                  f"status {proc.returncode}, stderr {proc.stderr!r}, ranks {data!r}, "
                  f"mode {mode:o}, left {leftovers(work)}" if mode is not None else "no file")

        # A directory in which no new file can be made.
        as_nobody = os.geteuid() == 0
        for old_mode in (0o666, None):
            label = "locked directory, " + ("writable ranks.txt" if old_mode else "no ranks.txt")
            work = folder(f"locked-{old_mode}", old_mode)
            _, _, inode_before = result(work)
            os.chmod(work, 0o555)
            try:
                proc = run(work, as_nobody)
            finally:
                os.chmod(work, 0o755)
            data, mode, inode = result(work)
            if old_mode is not None:
                ok = (proc.returncode == 0 and proc.stdout == MATRIX and proc.stderr == b""
                      and data == RANKS and mode == old_mode and inode == inode_before)
            else:
                ok = (proc.returncode == 1 and proc.stdout == MATRIX and data is None and
                      proc.stderr == b"quennit: Error: could not open output file ranks.txt\n")
            check(label, ok and leftovers(work) == [],
                  f"status {proc.returncode}, stderr {proc.stderr!r}, ranks {data!r}, "
                  f"left {leftovers(work)}")

        # A shared directory (sticky bit) where ranks.txt belongs to another
        # user: a new file can be made but not renamed over it; the table is
        # written into the writable ranks.txt in place.
        if as_nobody:
            work = folder("shared", 0o666)
            _, _, inode_before = result(work)
            os.chmod(work, 0o1777)
            proc = run(work, True)
            os.chmod(work, 0o755)
            data, mode, inode = result(work)
            check("shared directory, another user's ranks.txt",
                  proc.returncode == 0 and proc.stdout == MATRIX and proc.stderr == b""
                  and data == RANKS and mode == 0o666 and inode == inode_before
                  and leftovers(work) == [],
                  f"status {proc.returncode}, stderr {proc.stderr!r}, ranks {data!r}, "
                  f"left {leftovers(work)}")

        # A ranks.txt the user may not write stays as it was, with its bytes,
        # mode and inode, although the directory would let it be replaced.
        cases = [("read-only ranks.txt", 0o444, None)]
        if as_nobody:
            cases.append(("another user's ranks.txt", 0o644, 0))
        for label, old_mode, owner in cases:
            work = folder("refused-" + label.split()[0].replace("'", ""), old_mode)
            if as_nobody:
                # Nobody's own directory, so that a new file could be made
                # and renamed over ranks.txt.
                os.chown(work, NOBODY, NOBODY)
                os.chown(os.path.join(work, "ranks.txt"),
                         NOBODY if owner is None else owner, NOBODY if owner is None else owner)
            before = result(work)
            proc = run(work, as_nobody)
            after = result(work)
            check(label, proc.returncode == 1 and proc.stdout == MATRIX and
                  proc.stderr == b"quennit: Error: could not open output file ranks.txt\n" and
                  after == before and leftovers(work) == [],
                  f"status {proc.returncode}, stderr {proc.stderr!r}, ranks {after[0]!r}, "
                  f"left {leftovers(work)}")

    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
