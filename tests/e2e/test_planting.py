"""Libraries planted beside the installer never run.

A setup program is started from a downloads folder, next to whatever else
was downloaded, and runs elevated. Here the package folder, or the current
folder, also holds a library named like each one that setup.exe or
unrar.dll could load by name; each writes a marker beside itself when any
process loads it. A full installation runs, and no marker may appear.

By default Wine takes its builtin system libraries even when a library of
the same name lies beside the program, which would let this test pass on
any program; so the planted names are set to "native first" here, as
Windows would treat them.

What is covered, and why:
- riched20: the notice viewer's library, loaded at run time by the program.
- uxtheme, usp10: loaded at run time by the system's window and text
  libraries on the program's behalf (seen in a traced run).
- powrprof: once an import of unrar.dll; the library now loads it only when
  it needs it, from the system folder.
- dwmapi, msimg32, comctl32: loaded by name by the system's own libraries on
  Windows; not loaded in a run under Wine, planted so that a change that
  starts loading one is caught.
The program narrows the library search to the system folder as its first
step, and unrar.dll is loaded by its full path with its imports taken from
the system folder; setup.exe's and unrar.dll's static imports are only
libraries that Windows always takes from the system folder (see the import
check of the build tree).

Not covered: version. Under Wine it is an import of Wine's own win32u.dll,
loaded before the program's first instruction, so nothing the program does
can stop a native-first version.dll beside it. setup.exe asks for its
dependent loads from the system folder in its load configuration (honoured
by Windows 10 and later), but Wine 8 ignores that setting, and on Windows
the libraries that setup.exe imports do not load version.dll at start. The
library is planted all the same, under Wine's default load order.
"""

import glob
import os
import shutil

import harness
from test_install import InstallTestCase, PROGRAM_FILES, forget, ini

COVERED = ["riched20", "powrprof", "uxtheme", "dwmapi", "msimg32", "comctl32", "usp10"]
NOT_COVERED = ["version"]
PLANTED = os.path.join(harness.BIN_DIR, "planted", "planted.dll")


def plant(folder):
    os.makedirs(folder, exist_ok=True)
    for name in COVERED + NOT_COVERED:
        shutil.copyfile(PLANTED, os.path.join(folder, name + ".dll"))


def planting_env():
    env = harness.wine_env()
    env["WINEDLLOVERRIDES"] += ";%s=n,b" % ",".join(COVERED)
    return env


class PlantingTest(InstallTestCase):
    def start_setup(self, package):
        program = harness.Program(os.path.join(package, "setup.exe"), cwd=self.current_folder,
                                  env=planting_env())
        self.addCleanup(program.kill)
        return program

    def test_no_planted_library_runs(self):
        payload = {"Sample.exe": b"MZ sample", "docs/": None, "docs/readme.txt": b"read me\r\n"}
        cases = [
            # the folder holding the planted libraries: the package itself, which
            # is also the current folder; or only the current folder
            ("beside the program", True),
            ("in the current folder", False),
        ]
        for i, (where, beside) in enumerate(cases):
            with self.subTest(where):
                app = "E2E Planting %d" % i
                destination = PROGRAM_FILES + app + "\\"
                forget(app, destination)
                package = harness.make_package("planting-%d" % i, ini=ini(app), payload=payload)
                self.current_folder = package if beside else os.path.join(harness.WORK_DIR, "planting-%d.cwd" % i)
                if not beside:
                    shutil.rmtree(self.current_folder, ignore_errors=True)
                plant(self.current_folder)

                # The markers are looked at also when the run fails: a planted
                # library that ran is the likeliest reason.
                failure = None
                try:
                    program = self.start_install(package)
                    self.wait_completed()
                    self.finish(program)
                except AssertionError as e:
                    failure = e
                ran = sorted(os.path.basename(p) for folder in {package, self.current_folder}
                             for p in glob.glob(os.path.join(folder, "*.ran")))
                self.assertEqual(ran, [], "planted libraries ran")
                if failure:
                    raise failure
                self.assert_installed(payload, destination)


if __name__ == "__main__":
    import unittest
    unittest.main()
