"""Type stub of the papercrowd package (its compiled part built from python/*.cpp): see
help(papercrowd)."""
from typing import Any, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str
JOINT_NAMES: List[str]
ROWS: int  # 10
COLUMNS: int  # 10
FIGURES: int  # 100
JOINTS: int  # 13
TIME_STEP: float  # s, the demo's step; a tick is two steps
DRIVE_TORQUE: float  # N m, the demo's
SCHEMES: List[str]  # the demo's first

FloatArray = npt.NDArray[np.float64]
ArrayLike = Union[FloatArray, Sequence[Any]]

class Model:
    """A figure's parameters, the demo's by default; every field set whole and checked
    (ValueError naming the field, the model unchanged)."""
    def __init__(self, **fields: Any) -> None: ...
    def replace(self, **fields: Any) -> "Model":
        """A new Model with those fields changed, checked together."""
    def scaled_gains(self, factor: float) -> "Model":
        """A new Model with the PD stiffness, damping and Torso damping slope times factor."""
    @staticmethod
    def from_json(text: str) -> "Model":
        """The Model of a model file's text (papercrowd-trace --print-model)."""
    def to_json(self) -> str:
        """The model file's text, which the tools read with --model FILE."""
    @property
    def joint_names(self) -> List[str]: ...
    @property
    def parents(self) -> npt.NDArray[np.int32]: ...  # (13,), -1 for the Torso
    @property
    def mass(self) -> FloatArray: ...  # (13,) kg
    @mass.setter
    def mass(self, value: ArrayLike) -> None: ...
    @property
    def centre_of_mass(self) -> FloatArray: ...  # (13, 3) m, body frame, z = 0
    @centre_of_mass.setter
    def centre_of_mass(self, value: ArrayLike) -> None: ...
    @property
    def rotational_inertia(self) -> FloatArray: ...  # (13, 3, 3) kg m^2 about the joint
    @rotational_inertia.setter
    def rotational_inertia(self, value: ArrayLike) -> None: ...
    @property
    def joint_offset(self) -> FloatArray: ...  # (13,) m along the parent's x axis
    @joint_offset.setter
    def joint_offset(self, value: ArrayLike) -> None: ...
    @property
    def target_angle(self) -> FloatArray: ...  # (13,) rad
    @target_angle.setter
    def target_angle(self, value: ArrayLike) -> None: ...
    @property
    def stiffness(self) -> FloatArray: ...  # (13,) N m/rad
    @stiffness.setter
    def stiffness(self, value: ArrayLike) -> None: ...
    @property
    def damping(self) -> FloatArray: ...  # (13,) N m s/rad, the Torso's on diagonal 0
    @damping.setter
    def damping(self, value: ArrayLike) -> None: ...
    @property
    def limb_drive_sign(self) -> FloatArray: ...  # (13,) -1, 0 or 1
    @limb_drive_sign.setter
    def limb_drive_sign(self, value: ArrayLike) -> None: ...
    @property
    def torso_drive_sign(self) -> FloatArray: ...  # (13,) -1, 0 or 1
    @torso_drive_sign.setter
    def torso_drive_sign(self, value: ArrayLike) -> None: ...
    @property
    def torso_damping_slope(self) -> float: ...  # N m s/rad per diagonal
    @torso_damping_slope.setter
    def torso_damping_slope(self, value: float) -> None: ...
    @property
    def drive_torque(self) -> float: ...  # N m
    @drive_torque.setter
    def drive_torque(self, value: float) -> None: ...
    @property
    def gravity(self) -> float: ...  # m/s^2 downward (-y)
    @gravity.setter
    def gravity(self, value: float) -> None: ...
    @property
    def gravity_vector(self) -> FloatArray: ...  # (3,) m/s^2, base frame, y up
    @gravity_vector.setter
    def gravity_vector(self, value: ArrayLike) -> None: ...

class Crowd:
    """100 figures with their own model, scheme and step; q and p are (100, 13) float64 views
    of the state. copy, deepcopy and pickle carry state, model, scheme, step, ticks, time and
    threads."""
    def __init__(self, model: Optional[Model] = None, scheme: str = "demo",
                 time_step: float = 0.0105, threads: Optional[int] = None) -> None: ...
    @property
    def q(self) -> FloatArray:
        """Joint angles, rad, shape (100, 13), record 10 * row + column; a writable view."""
    @property
    def p(self) -> FloatArray:
        """Generalized momenta, kg m^2/s, shape (100, 13); a writable view."""
    @property
    def ticks(self) -> int:
        """Ticks stepped since the crowd was made."""
    @property
    def time(self) -> float:
        """Simulated time, s."""
    @property
    def model(self) -> Model:
        """A copy of the crowd's model; set one to step with it from the next tick."""
    @model.setter
    def model(self, value: Optional[Model]) -> None: ...
    @property
    def scheme(self) -> str:
        """One of SCHEMES."""
    @scheme.setter
    def scheme(self, value: str) -> None: ...
    @property
    def time_step(self) -> float:
        """s per step; a tick is two steps."""
    @time_step.setter
    def time_step(self, value: float) -> None: ...
    @property
    def threads(self) -> Optional[int]:
        """The most threads a tick runs on: None every core, 1 the calling thread alone."""
    @threads.setter
    def threads(self, value: Optional[int]) -> None: ...
    def step(self, ticks: int = 1, limb_mode: int = 0, torso_mode: int = 0,
             time_step: Optional[float] = None) -> None:
        """ticks >= 0; limb_mode 0 or 1; torso_mode -1, 0 or 1; time_step finite, > 0 (s), None
        for the crowd's. Ctrl-C stops it at a whole tick with KeyboardInterrupt."""
    def run(self, ticks: int, every: int = 1, records: Union[None, int, Sequence[int]] = None,
            limb_mode: int = 0, torso_mode: int = 0, time_step: Optional[float] = None,
            energies: bool = False) -> Tuple[FloatArray, ...]:
        """Steps as step() does; returns (t (samples,), q and p (samples, n, 13)), a sample after
        every every-th tick, of the chosen records (None: all 100); with energies=True also T
        and V (samples, n), J."""
    def energies(self) -> FloatArray:
        """(100, 2): every figure's kinetic and potential energy, J, under the crowd's model."""
    def apply_force(self, record: int, body: Union[int, str], point: ArrayLike,
                    force: ArrayLike) -> None:
        """Holds force (fx, fy), N, at point (x, y), m, of body (index or JOINT_NAMES name) on
        record 0..99 from the next tick until clear_forces() or another apply_force on it."""
    def clear_forces(self) -> None:
        """Takes every force off the crowd's figures."""

def body_point(q: FloatArray, body: Union[int, str], point: ArrayLike,
               model: Optional[Model] = None) -> Tuple[float, float]:
    """(x, y), m, in the figure's plane, of point (x, y) given in body's frame."""

def mass_matrix(q: FloatArray, model: Optional[Model] = None) -> FloatArray:
    """M(q), (13, 13), kg m^2: p = M(q) qdot."""

def derivatives(q: FloatArray, p: FloatArray, row: int, column: int, limb_mode: int = 0,
                torso_mode: int = 0, model: Optional[Model] = None,
                force: Optional[Tuple[Union[int, str], ArrayLike, ArrayLike]] = None
                ) -> Tuple[FloatArray, FloatArray]:
    """(qdot rad/s, pdot N m) of one figure, each shape (13,); force = (body, point, (fx, fy))
    pushes it."""

def joint_torques(q: FloatArray, p: FloatArray, row: int, column: int, limb_mode: int = 0,
                  torso_mode: int = 0, model: Optional[Model] = None
                  ) -> Tuple[FloatArray, FloatArray]:
    """(PD torques, drive torques) of one figure, N m, each shape (13,)."""

def energy(q: FloatArray, p: FloatArray, model: Optional[Model] = None) -> Tuple[float, float]:
    """(kinetic, potential) energy of one figure, J."""

class Modes:
    """One figure's equilibrium and the modes of its linearization there."""
    @property
    def residual(self) -> float: ...
    @property
    def equilibrium(self) -> FloatArray: ...  # (13,) rad
    @property
    def eigenvalues(self) -> npt.NDArray[np.complex128]: ...  # (26,) 1/s
    @property
    def amplification(self) -> FloatArray: ...  # (26,) growth per tick under the scheme
    @property
    def joints(self) -> npt.NDArray[np.int32]: ...  # (26,) index into JOINT_NAMES
    @property
    def vectors(self) -> npt.NDArray[np.complex128]: ...  # (26, 26), columns

def modes(limb_mode: int = 0, torso_mode: int = 0, diagonal: int = 0,
          time_step: float = 0.0105, model: Optional[Model] = None,
          scheme: str = "demo") -> Modes:
    """limb_mode 0 or 1; torso_mode -1, 0 or 1; diagonal 0..18; time_step finite, > 0."""

# papercrowd.sweep (papercrowd/sweep.py, typed in its source), imported on first use.
from papercrowd import sweep as sweep
