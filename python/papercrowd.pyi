"""Type stub of the papercrowd module (built from python/*.cpp): see help(papercrowd)."""
from typing import List, Tuple

import numpy as np
import numpy.typing as npt

__version__: str
JOINT_NAMES: List[str]
ROWS: int  # 10
COLUMNS: int  # 10
FIGURES: int  # 100
JOINTS: int  # 13
TIME_STEP: float  # s, the demo's step; a tick is two steps
DRIVE_TORQUE: float  # N m

FloatArray = npt.NDArray[np.float64]

class Crowd:
    """The start-up crowd of 100 figures; q and p are (100, 13) float64 views of its state."""
    def __init__(self) -> None: ...
    @property
    def q(self) -> FloatArray:
        """Joint angles, rad, shape (100, 13), record 10 * row + column; a writable view."""
    @property
    def p(self) -> FloatArray:
        """Generalized momenta, kg m^2/s, shape (100, 13); a writable view."""
    @property
    def ticks(self) -> int:
        """Ticks stepped since the crowd was made."""
    def step(self, ticks: int = 1, limb_mode: int = 0, torso_mode: int = 0,
             time_step: float = 0.0105) -> None:
        """ticks >= 0; limb_mode 0 or 1; torso_mode -1, 0 or 1; time_step finite, > 0 (s).
        Ctrl-C stops it at a whole tick with KeyboardInterrupt."""

def derivatives(q: FloatArray, p: FloatArray, row: int, column: int, limb_mode: int = 0,
                torso_mode: int = 0) -> Tuple[FloatArray, FloatArray]:
    """(qdot rad/s, pdot N m) of one figure, each shape (13,)."""

def joint_torques(q: FloatArray, p: FloatArray, row: int, column: int, limb_mode: int = 0,
                  torso_mode: int = 0) -> Tuple[FloatArray, FloatArray]:
    """(PD torques, drive torques) of one figure, N m, each shape (13,)."""

def energy(q: FloatArray, p: FloatArray) -> Tuple[float, float]:
    """(kinetic, potential) energy of one figure, J."""

class Model:
    """The figure model the program builds; every array is read-only."""
    @property
    def joint_names(self) -> List[str]: ...
    @property
    def parents(self) -> npt.NDArray[np.int32]: ...  # (13,), -1 for the Torso
    @property
    def lengths(self) -> FloatArray: ...  # (13,) m
    @property
    def joint_offsets(self) -> FloatArray: ...  # (13,) m along the parent's x axis
    @property
    def masses(self) -> FloatArray: ...  # (13,) kg
    @property
    def centres_of_mass(self) -> FloatArray: ...  # (13, 3) m, body frame
    @property
    def inertias(self) -> FloatArray: ...  # (13, 3, 3) kg m^2 about the joint, body frame
    @property
    def gravity(self) -> FloatArray: ...  # (3,) m/s^2, base frame, y up
    @property
    def target_angles(self) -> FloatArray: ...  # (13,) rad
    @property
    def stiffness(self) -> FloatArray: ...  # (13,) N m/rad
    @property
    def damping(self) -> FloatArray: ...  # (13,) N m s/rad, the Torso's on diagonal 0
    @property
    def torso_damping(self) -> FloatArray: ...  # (19,) N m s/rad by diagonal 0..18
    @property
    def drive_torque(self) -> float: ...  # N m
    @property
    def drive_directions(self) -> FloatArray: ...  # (13,) in units of drive_torque

model: Model

class Modes:
    """One figure's equilibrium and the modes of its linearization there."""
    @property
    def residual(self) -> float: ...
    @property
    def equilibrium(self) -> FloatArray: ...  # (13,) rad
    @property
    def eigenvalues(self) -> npt.NDArray[np.complex128]: ...  # (26,) 1/s
    @property
    def amplification(self) -> FloatArray: ...  # (26,) |R(h lambda)| per tick
    @property
    def joints(self) -> npt.NDArray[np.int32]: ...  # (26,) index into JOINT_NAMES
    @property
    def vectors(self) -> npt.NDArray[np.complex128]: ...  # (26, 26), columns

def modes(limb_mode: int = 0, torso_mode: int = 0, diagonal: int = 0,
          time_step: float = 0.0105) -> Modes:
    """limb_mode 0 or 1; torso_mode -1, 0 or 1; diagonal 0..18; time_step finite, > 0."""
