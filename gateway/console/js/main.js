// Wires the panels together around the chosen register and keeps them fresh.
import { get } from './api.js';
import { problemText } from './dom.js';
import { showJournal } from './journal.js';
import { showQueue } from './queue.js';
import { setUpReceiptForm } from './receipt-form.js';
import { showRegister, showRegisters } from './registers.js';
import { setUpShiftButtons } from './shift.js';

const refreshEveryMs = 5000;
const panels = ['register-view', 'shift-view', 'receipt-view', 'queue-view', 'journal-view'];
let chosen = null;

async function showHealth() {
  const health = document.getElementById('health');
  try {
    const { data } = await get('/v1/health');
    const parts = [`Service ${(data && data.status) || 'answering'}`];
    if (data && data.registers !== undefined)
      parts.push(`${data.registers} register${Number(data.registers) === 1 ? '' : 's'}`);
    if (data && data.library)
      parts.push(`library ${data.library}`);
    health.textContent = parts.join(', ');
  } catch (error) {
    health.textContent = `Service not answering: ${problemText(error)}`;
  }
}

// The queue is read after the page's own reads of the register have been answered, so that
// they are not caught waiting in it.
async function refreshChosen() {
  if (!chosen)
    return;
  await Promise.all([showRegister(chosen), showJournal(chosen)]);
  await showQueue(chosen);
}

async function choose(id) {
  chosen = id;
  for (const panel of panels)
    document.getElementById(panel).hidden = false;
  for (const row of document.querySelectorAll('#registers tbody tr'))
    row.classList.toggle('chosen', row.firstElementChild.textContent === id);
  await refreshChosen();
}

async function refreshList() {
  const ids = await showRegisters(chosen, choose);
  if (!chosen && ids.length)
    await choose(ids[0]);
}

function start() {
  const current = () => chosen;
  const afterwards = refreshChosen;
  setUpReceiptForm(current, afterwards);
  setUpShiftButtons(current, afterwards);
  document.getElementById('journal-filter').addEventListener('submit', (event) => {
    event.preventDefault();
    showJournal(chosen);
  });
  document.getElementById('queue-refresh').addEventListener('click', () => showQueue(chosen));
  document.getElementById('register-refresh').addEventListener('click', () => showRegister(chosen));
  showHealth().then(refreshList);
  setInterval(async () => {
    if (document.visibilityState === 'visible') {
      showHealth();
      // Redrawing the table would drop the keyboard focus of someone working in it.
      if (!document.getElementById('registers').contains(document.activeElement))
        await showRegisters(chosen, choose);
      if (chosen)
        await showQueue(chosen);
    }
  }, refreshEveryMs);
}

start();
