"""A throwaway PostgreSQL cluster with the extension built here installed into a private copy
of the server's folders: made in a temporary folder, on a free port, reached by a private
socket, and dropped again. As root, the server runs as the postgres user (it refuses root),
started as that user directly so that the signal that stops it reaches it."""
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    def __init__(self, bindir, extension_dir, settings=()):
        self.bindir = bindir
        self.scratch = tempfile.mkdtemp(prefix="mintid-pg-")
        self.as_server = {}  # the server's user, for subprocess
        self.server = None
        self.port = free_port()
        self.socket_dir = os.path.join(self.scratch, "socket")
        try:
            self._install(extension_dir)
            os.mkdir(self.socket_dir)
            if os.geteuid() == 0:
                owner = pwd.getpwnam("postgres")
                os.chmod(self.scratch, 0o755)
                for path in (self.socket_dir,):
                    os.chown(path, owner.pw_uid, owner.pw_gid)
                self.as_server = {"user": owner.pw_uid, "group": owner.pw_gid, "extra_groups": []}
            data = os.path.join(self.scratch, "data")
            self._run_as_server([os.path.join(bindir, "initdb"), "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8",
                                 "--locale=C.UTF-8", "--no-sync"], mkdir=data)
            options = ["-c", "listen_addresses=", "-c", "fsync=off", "-c", "jit=off"]
            for setting in settings:
                options += ["-c", setting]
            with open(os.path.join(self.scratch, "log"), "wb") as log:
                self.server = subprocess.Popen([self.postgres, "-D", data, "-p", str(self.port), "-k", self.socket_dir] +
                                               options, stdout=subprocess.DEVNULL, stderr=log, **self.as_server)
            self._wait_ready()
        except BaseException:
            self.drop()
            raise

    def _install(self, extension_dir):
        """The server finds its share and library folders relative to its own executable,
        so a copy of it beside folders of links to the installed ones, plus the extension."""
        def setting(name):
            return subprocess.run([os.path.join(self.bindir, "pg_config"), f"--{name}"], capture_output=True, text=True,
                                  check=True).stdout.strip()
        paths = {name: setting(name) for name in ("bindir", "sharedir", "pkglibdir")}
        root = os.path.commonpath(list(paths.values()))
        mirror = {name: os.path.join(self.scratch, "install", os.path.relpath(path, root)) for name, path in paths.items()}
        os.makedirs(mirror["bindir"])
        self.postgres = os.path.join(mirror["bindir"], "postgres")
        shutil.copy2(os.path.join(paths["bindir"], "postgres"), self.postgres)

        def link_all(source, target, keep_out=()):
            os.makedirs(target, exist_ok=True)
            for entry in os.listdir(source):
                if entry not in keep_out:
                    os.symlink(os.path.join(source, entry), os.path.join(target, entry))
        link_all(paths["sharedir"], mirror["sharedir"], keep_out=("extension",))
        link_all(os.path.join(paths["sharedir"], "extension"), os.path.join(mirror["sharedir"], "extension"))
        link_all(paths["pkglibdir"], mirror["pkglibdir"], keep_out=("mintid.so",))
        for entry in os.listdir(extension_dir):
            if entry.endswith(".control") or entry.endswith(".sql"):
                shutil.copy2(os.path.join(extension_dir, entry), os.path.join(mirror["sharedir"], "extension", entry))
        shutil.copy2(os.path.join(extension_dir, "mintid.so"), os.path.join(mirror["pkglibdir"], "mintid.so"))

    def _run_as_server(self, command, mkdir=None):
        if mkdir:
            os.mkdir(mkdir, 0o700)
            if self.as_server:
                owner = pwd.getpwnam("postgres")
                os.chown(mkdir, owner.pw_uid, owner.pw_gid)
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **self.as_server)

    def _wait_ready(self):
        for _ in range(300):
            if self.server.poll() is not None:
                raise RuntimeError("the server stopped: " + open(os.path.join(self.scratch, "log")).read())
            if subprocess.run([os.path.join(self.bindir, "pg_isready"), "-q", "-h", self.socket_dir, "-p", str(self.port)],
                              check=False).returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("the server did not start in 30 s")

    def psql(self, script, check=True, database="postgres"):
        """Runs `script` in psql (tuples only, unaligned); returns (exit status, output)."""
        result = subprocess.run([os.path.join(self.bindir, "psql"), "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-v",
                                 "VERBOSITY=verbose", "-h", self.socket_dir, "-p", str(self.port), "-U", "postgres", "-d",
                                 database, "-f", "-"], input=script.encode(), capture_output=True, check=False)
        output = result.stdout.decode() + result.stderr.decode()
        if check and result.returncode != 0:
            raise RuntimeError(f"psql failed:\n{output}\nscript:\n{script[:3000]}")
        return result.returncode, output

    def drop(self):
        if self.server is not None and self.server.poll() is None:
            self.server.send_signal(signal.SIGINT)  # fast shutdown
            try:
                self.server.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.drop()
