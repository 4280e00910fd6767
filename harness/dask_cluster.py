"""A real Dask cluster on 127.0.0.1 for the sweep's tests and benchmark: a dask-scheduler and
dask-worker processes of their own, each single-threaded, started and torn down with the block.

    with DaskCluster(workers=2) as cluster:
        client = cluster.client()        # connected, both workers registered
        cluster.kill_worker(0)           # SIGKILL, as a machine that dies

    with DaskCluster(workers=1, tls=make_certificates(folder)) as cluster:   # over TLS only
        ...
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Start-up waits (a cluster on a busy machine may take a while): only a hang reaches them.
DEADLINE_SECONDS = 120


def _program(name):
    """dask-scheduler or dask-worker beside this Python, else on the PATH."""
    beside = os.path.join(os.path.dirname(sys.executable), name)
    return beside if os.path.exists(beside) else shutil.which(name) or name


class Certificates:
    """A certificate authority of its own and, signed by it, a certificate for 127.0.0.1 that the
    scheduler, its workers and a client all present: the files' paths."""

    def __init__(self, folder):
        self.ca = os.path.join(folder, "ca.pem")
        self.cert = os.path.join(folder, "node.pem")
        self.key = os.path.join(folder, "node.key")

    def flags(self):
        """The scheduler's and a worker's command-line flags."""
        return ["--tls-ca-file", self.ca, "--tls-cert", self.cert, "--tls-key", self.key]

    def security(self):
        from distributed.security import Security

        return Security(tls_ca_file=self.ca, tls_client_cert=self.cert, tls_client_key=self.key,
                        require_encryption=True)


def make_certificates(folder):
    """A CA and a certificate for 127.0.0.1 in the folder, made with openssl."""
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, capture_output=True, cwd=folder)

    files = Certificates(folder)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=test-ca",
            "-keyout", "ca.key", "-out", files.ca)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
            "-keyout", files.key, "-out", "node.csr")
    with open(os.path.join(folder, "node.ext"), "w") as extensions:
        extensions.write("subjectAltName=IP:127.0.0.1\n"
                         "extendedKeyUsage=serverAuth,clientAuth\n")
    openssl("x509", "-req", "-in", "node.csr", "-CA", files.ca, "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", "node.ext", "-out", files.cert)
    return files


class DaskCluster:
    def __init__(self, workers=2, worker_pythonpath=None, tls=None):
        self.worker_count = workers
        self.worker_pythonpath = worker_pythonpath
        self.tls = tls
        self.folder = None
        self.scheduler = None
        self.workers = []
        self.address = None
        self._clients = []

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="papercrowd-dask-")
        scheduler_file = os.path.join(self.folder, "scheduler.json")
        self.scheduler = self._start([_program("dask-scheduler"), "--host", "127.0.0.1",
                                      "--port", "0", "--no-dashboard",
                                      "--scheduler-file", scheduler_file, *self._tls_flags()],
                                     "scheduler")
        try:
            self.address = self._wait_for_address(scheduler_file)
            for _ in range(self.worker_count):
                self.add_worker(self.worker_pythonpath)
            self.client().wait_for_workers(self.worker_count, timeout=DEADLINE_SECONDS)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for client in self._clients:
            client.close()
        # Nothing a worker holds is wanted any more: no orderly retirement.
        for index, process in enumerate(self.workers):
            if process.poll() is None:
                self.kill_worker(index)
        if self.scheduler is not None and self.scheduler.poll() is None:
            self.scheduler.terminate()
        for process in [self.scheduler]:
            if process is not None:
                try:
                    process.wait(timeout=DEADLINE_SECONDS)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def _tls_flags(self):
        return ["--protocol", "tls", *self.tls.flags()] if self.tls else []

    def _start(self, args, name):
        log = open(os.path.join(self.folder, f"{name}.log"), "wb")
        environment = dict(os.environ)
        return subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, env=environment)

    def _wait_for_address(self, scheduler_file):
        import json

        deadline = time.monotonic() + DEADLINE_SECONDS
        while time.monotonic() < deadline:
            if self.scheduler.poll() is not None:
                raise RuntimeError("dask-scheduler ended: " + self.log("scheduler"))
            try:
                with open(scheduler_file) as file:
                    return json.load(file)["address"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.05)
        raise TimeoutError("dask-scheduler wrote no address: " + self.log("scheduler"))

    def add_worker(self, pythonpath=None):
        """One more single-threaded worker process; pythonpath, if given, comes first on its
        module path. Returns its index. Register it with client().wait_for_workers."""
        index = len(self.workers)
        args = [_program("dask-worker"), self.address, "--nworkers", "1", "--nthreads", "1",
                "--no-dashboard", "--name", f"worker-{index}", "--local-directory", self.folder]
        if self.tls:
            args += self.tls.flags()
        log = open(os.path.join(self.folder, f"worker-{index}.log"), "wb")
        environment = dict(os.environ)
        if pythonpath:
            environment["PYTHONPATH"] = os.pathsep.join(
                [pythonpath] + [p for p in [environment.get("PYTHONPATH")] if p])
        # Its own process group: a kill reaches the nanny and the worker process it starts.
        self.workers.append(subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT,
                                             env=environment, start_new_session=True))
        return index

    def kill_worker(self, index):
        """Kills a worker and its nanny at once (SIGKILL), as a machine that dies."""
        os.killpg(self.workers[index].pid, signal.SIGKILL)
        self.workers[index].wait()

    def worker_address(self, index, client):
        """The address of the worker started with that index, as the scheduler knows it."""
        for address, info in client.scheduler_info()["workers"].items():
            if info.get("name") == f"worker-{index}":
                return address
        return None

    def client(self):
        import distributed

        client = distributed.Client(self.address, timeout=DEADLINE_SECONDS,
                                    security=self.tls.security() if self.tls else None)
        self._clients.append(client)
        return client

    def log(self, name):
        try:
            with open(os.path.join(self.folder, f"{name}.log"), "rb") as file:
                return file.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""
